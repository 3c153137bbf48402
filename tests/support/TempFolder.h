// A fresh folder under /tmp for one test, removed with everything in it afterwards.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

class TempFolder {
public:
    TempFolder()
    {
        char pattern[] = "/tmp/qztestXXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        _path = pattern;
        _path += "/";
    }
    ~TempFolder()
    {
        ::nftw(
            _path.c_str(),
            [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Ends with "/".
    const std::string& path() const { return _path; }

private:
    std::string _path;
};
