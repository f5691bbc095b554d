// Native file choosers: started on the main thread, answered by a callback on any thread, picked up
// by the screen's loop once per frame.
#include <SDL3/SDL_error.h>

#include "core/log.hpp"
#include "platform/sdl_platform.hpp"

namespace game {

namespace {

using SharedDialogState = std::shared_ptr<FileDialogState>;

const SDL_DialogFileFilter kPilotFileFilter{"Kal Tesk pilot files", "plt"};

void LaunchWithSdl(const FileDialogRequest& request, SDL_DialogFileCallback callback, void* userdata) {
    switch (request.kind) {
        case FileDialogKind::PilotFile:
            SDL_ShowOpenFileDialog(callback, userdata, request.window, request.filters, request.filter_count, nullptr,
                                   false);
            break;
        case FileDialogKind::InstallRoot:
            SDL_ShowFileDialogWithProperties(SDL_FILEDIALOG_OPENFILE, callback, userdata, request.properties);
            break;
    }
}

// Marks a chooser open; false when one already is. A result still waiting is discarded.
bool MarkDialogOpen(FileDialogState& state) {
    std::lock_guard lock(state.file_dialog_mutex);
    if (state.file_dialog_open) {
        return false;
    }
    state.file_dialog_open = true;
    state.file_dialog_ready = false;
    state.file_dialog_path.reset();
    state.file_dialog_error.clear();
    return true;
}

}  // namespace

bool SdlPlatform::BeginDialog(const FileDialogRequest& request) {
    // The chooser's own reference keeps the result block alive until its callback has run, even when
    // the screen that started it, or the whole platform, is gone by then.
    auto* reference = new SharedDialogState(file_dialog_);
    if (seams.launch_file_dialog) {
        seams.launch_file_dialog(request, &SdlPlatform::OnFileDialogResult, reference);
    } else {
        LaunchWithSdl(request, &SdlPlatform::OnFileDialogResult, reference);
    }
    return true;
}

bool SdlPlatform::BeginOpenPilotDialog() {
    if (!MarkDialogOpen(*file_dialog_)) {
        return false;
    }
    FileDialogRequest request;
    request.kind = FileDialogKind::PilotFile;
    request.window = window_;
    request.filters = &kPilotFileFilter;
    request.filter_count = 1;
    return BeginDialog(request);
}

bool SdlPlatform::BeginInstallRootDialog() {
    if (!MarkDialogOpen(*file_dialog_)) {
        return false;
    }
    const SDL_PropertiesID properties = SDL_CreateProperties();
    if (properties == 0) {
        Log_Warn("file chooser: SDL_CreateProperties failed: {}", SDL_GetError());
        std::lock_guard lock(file_dialog_->file_dialog_mutex);
        file_dialog_->file_dialog_open = false;
        return false;
    }
    SDL_SetStringProperty(properties, SDL_PROP_FILE_DIALOG_TITLE_STRING, "Select Kal Tesk.exe");
#if defined(_WIN32) || defined(__APPLE__)
    SDL_SetStringProperty(properties, SDL_PROP_FILE_DIALOG_ACCEPT_STRING, "Choose");
#else
    // No accept label on Linux and the BSDs: SDL hands it to zenity as --ok-label, which zenity
    // 3.x refuses for a file selection, so the chooser would fail before it opens. The portal's
    // chooser keeps its own label.
#endif
    SDL_SetPointerProperty(properties, SDL_PROP_FILE_DIALOG_WINDOW_POINTER, window_);

    // No filter: any file may be chosen.
    FileDialogRequest request;
    request.kind = FileDialogKind::InstallRoot;
    request.window = window_;
    request.properties = properties;
    BeginDialog(request);
    SDL_DestroyProperties(properties);
    return true;
}

void SDLCALL SdlPlatform::OnFileDialogResult(void* userdata, const char* const* filelist, int /*filter*/) {
    const std::unique_ptr<SharedDialogState> reference(static_cast<SharedDialogState*>(userdata));
    if (reference == nullptr || *reference == nullptr) {
        return;
    }
    FileDialogState& state = **reference;
    std::lock_guard lock(state.file_dialog_mutex);
    if (filelist == nullptr) {
        state.file_dialog_error = SDL_GetError();
    } else if (filelist[0] != nullptr) {
        // SDL hands over UTF-8; further selections are ignored.
        const auto* name = reinterpret_cast<const char8_t*>(filelist[0]);
        state.file_dialog_path = std::filesystem::path(std::u8string(name));
    }
    state.file_dialog_open = false;
    state.file_dialog_ready = true;
}

std::optional<FileDialogResult> SdlPlatform::TakeFileDialogResult() {
    std::optional<FileDialogResult> result;
    {
        std::lock_guard lock(file_dialog_->file_dialog_mutex);
        if (!file_dialog_->file_dialog_ready) {
            return std::nullopt;
        }
        file_dialog_->file_dialog_ready = false;
        result.emplace();
        result->path = std::move(file_dialog_->file_dialog_path);
        result->error = std::move(file_dialog_->file_dialog_error);
        file_dialog_->file_dialog_path.reset();
        file_dialog_->file_dialog_error.clear();
    }
    // The chooser may have left the window behind others. Raised here, on the main thread, never
    // from the callback.
    if (window_ != nullptr) {
        SDL_RaiseWindow(window_);
    }
    return result;
}

}  // namespace game
