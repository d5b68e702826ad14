#pragma once

#include "engine/texturelibrary.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Decodes a list of images on worker threads, in the list's order, while the
// GL thread uploads them one by one as its loaders reach them. Workers keep
// only so many bytes ahead of the uploads, so the decoded pixels waiting for
// the GL never take much memory.
class DecodeAhead {
public:
    struct Image {
        std::string path;
        TextureLibrary::Rescaled kind;
    };
    using Decoder = std::function<TextureLibrary::DecodedImage(const std::string&, TextureLibrary::Rescaled)>;

    DecodeAhead(std::vector<Image> images, Decoder decoder);
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Whether an image of this path and kind is listed and not yet taken.
    bool Holds(const std::string& path, TextureLibrary::Rescaled kind);
    // The first such image, once it is decoded.
    TextureLibrary::DecodedImage Take(const std::string& path, TextureLibrary::Rescaled kind);
    bool AllTaken();

private:
    struct Entry {
        Image image;
        TextureLibrary::DecodedImage decoded;
        bool ready = false;
        bool taken = false;
    };

    void Work();
    int FindUntaken(const std::string& path, TextureLibrary::Rescaled kind) const;

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Entry> entries;
    Decoder decoder;
    size_t nextToDecode = 0;
    size_t takenCount = 0;
    // Decoded and not yet taken.
    size_t bytesAhead = 0;
    size_t wanted = 0;
    bool stopping = false;
    std::vector<std::thread> workers;
};
