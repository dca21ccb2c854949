#pragma once
// A peer that records what its control told it, as a backend's widget would see it.

#include <memory>
#include <vector>

#include "vcl/Control.h"
#include "vcl/Peer.h"

struct PeerLog {
    std::vector<vcl::Prop> changes;
    int repaints = 0;
    int Count(vcl::Prop what) const {
        int n = 0;
        for (vcl::Prop p : changes) n += p == what;
        return n;
    }
};

class RecordingPeer : public vcl::Peer {
public:
    explicit RecordingPeer(PeerLog& log) : FLog(log) {}
    void Changed(vcl::Prop what) override { FLog.changes.push_back(what); }
    void RepaintNow() override { ++FLog.repaints; }

private:
    PeerLog& FLog;
};

inline void Record(TControl& control, PeerLog& log) { control.SetPeer(std::make_unique<RecordingPeer>(log)); }
