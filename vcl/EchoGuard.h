#pragma once

namespace vcl {

// Raises a peer's echo flag for its lifetime, so that a change the peer
// writes into its control does not come back into the widget, whatever
// way the scope is left. The flag gets back the value it had.
class EchoGuard {
public:
    explicit EchoGuard(bool& flag) : FFlag(flag), FWas(flag) { FFlag = true; }
    ~EchoGuard() { FFlag = FWas; }
    EchoGuard(const EchoGuard&) = delete;
    EchoGuard& operator=(const EchoGuard&) = delete;

private:
    bool& FFlag;
    bool FWas;
};

}  // namespace vcl
