/*
 * Pairs a 32-bit surface with a software renderer that draws into it, and encodes that surface as
 * PNG. create() builds both before the object exists, so an instance owns two valid pointers.
 * Failures come back as text in `error`.
 */
#include "platform/sdl/offscreen_target.h"

#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace frontend {

std::unique_ptr<OffscreenTarget> OffscreenTarget::create(int width, int height,
                                                         std::string& error) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        error = std::string("cannot make a ") + std::to_string(width) + "x" +
                std::to_string(height) + " picture: " + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        error = std::string("cannot make a software renderer: ") + SDL_GetError();
        // No object owns the surface yet, so it is freed here, after the error text has been read.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<OffscreenTarget>(new OffscreenTarget(surface, renderer));
}

OffscreenTarget::~OffscreenTarget() {
    // The renderer goes first because it draws into the surface.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

bool OffscreenTarget::savePng(const std::filesystem::path& file, std::string& error) const {
    std::error_code ec;
    // A failure here is not reported on the spot; opening the file then fails and gives the
    // reason.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (std::filesystem::is_directory(file, ec)) {
        error = "cannot write \"" + file.string() + "\": it is a folder";
        return false;
    }
    // Through our own stream, so that a short write or a failed close (a full disk) is seen:
    // the library's own file writing does not report them.
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) {
        error = "cannot write \"" + file.string() + "\": " + std::strerror(errno);
        return false;
    }
    // SDL_FALSE leaves `out` open when the stream is closed, so its error state can still be
    // checked below.
    SDL_RWops* stream = SDL_RWFromFP(out, SDL_FALSE);
    const bool encoded = stream != nullptr && IMG_SavePNG_RW(surface_, stream, 1) == 0;
    const std::string why = encoded ? "" : IMG_GetError();
    int failure = std::ferror(out) != 0 ? (errno ? errno : EIO) : 0;
    // Buffered bytes may reach the disk only now, so encoding can succeed and the write still
    // fail. The first failure found is kept, and the file is closed in either case.
    if (std::fflush(out) != 0 && failure == 0) failure = errno ? errno : EIO;
    if (std::fclose(out) != 0 && failure == 0) failure = errno ? errno : EIO;
    if (!encoded || failure != 0) {
        error = "cannot write \"" + file.string() +
                "\": " + (failure != 0 ? std::string(std::strerror(failure)) : why);
        return false;
    }
    return true;
}

}  // namespace frontend
