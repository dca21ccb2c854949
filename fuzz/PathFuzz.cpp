// The path algebra in both syntaxes: split, compose, take as folder, append,
// sections and joins. The first byte chooses the syntax and the join range;
// the rest holds up to four texts separated by line feeds.
#include <cstdint>
#include <string>
#include <vector>

#include "fileutils/Fileutils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const PathSyntax syntax = (data[0] & 1) != 0 ? PathSyntax::Windows() : PathSyntax::Posix();
    const int first = (data[0] >> 1) % 8;
    const int last = (data[0] >> 4) % 8;
    std::vector<std::string> texts(1);
    for (std::size_t i = 1; i < size; ++i) {
        const char ch = static_cast<char>(data[i]);
        if (ch == '\n' && texts.size() < 4) {
            texts.emplace_back();
        } else if (ch != '\0') {
            texts.back().push_back(ch);
        }
    }
    texts.resize(4);

    // Without an application installed, the utilities' error boxes show nothing.
    OrnFileUtilities utilities(syntax);
    utilities.SetPath(texts[0].c_str());
    utilities.GetFolder();
    utilities.GetFullPathW();
    utilities.GetFileNameW();
    std::string joined;
    utilities.JoinSections(joined, first, last);
    utilities.SaveRestorePath(0);
    utilities.AppendFolder(texts[1].c_str());
    utilities.SetFileName(texts[2].c_str());
    utilities.SetExtension(texts[3].c_str());
    utilities.GetFullPath();
    utilities.SaveRestorePath(1);
    utilities.SetFolder(texts[1].c_str());
    utilities.GetFolder();

    std::string drive, extension, name, folder, composed;
    utilities.SplitPath(texts[0].c_str(), &drive, &extension, &name, &folder);
    utilities.ComposePath(composed, drive.c_str(), extension.c_str(), name.c_str(), folder.c_str());
    utilities.ComposePath(composed, texts[0].c_str(), texts[3].c_str(), texts[2].c_str(), texts[1].c_str());
    utilities.SplitSections(texts[1].c_str());
    utilities.JoinSections(joined, last, first);
    return 0;
}
