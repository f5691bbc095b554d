// File choosers through the launcher seam: what is asked for, what comes back, and a callback that
// arrives after the platform is gone.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl_platform.hpp"
#include "support/log_capture.hpp"
#include "support/platform/headless_platform.hpp"

namespace {

// One chooser the fake launcher was asked to show, with what it was asked.
struct ShownDialog {
    game::FileDialogKind kind;
    SDL_Window* window;
    std::vector<std::string> filter_names;
    std::vector<std::string> filter_patterns;
    std::string title;
    std::string accept;
    // Stays null unless the request carries a property set, so a pilot chooser leaves it, the
    // title and the accept label at their defaults.
    void* window_property;
    SDL_DialogFileCallback callback;
    // Points at a std::shared_ptr<game::FileDialogState> that the callback releases, so it must
    // not be read or passed on again once the chooser has been answered.
    void* userdata;
    // Set just before the callback runs; TearDown reads it to find the choosers that still need an
    // answer.
    bool answered = false;
};

// What the player did with the chooser: the files chosen, or a failure with its error text.
struct Answer {
    // Three outcomes share this field: no value is a failure, an empty list is a cancel, and a
    // filled list holds the chosen files. The error text is read only for a failure.
    std::optional<std::vector<std::string>> files;
    std::string error;
};

// Calls the chooser's callback from another thread, as SDL may.
void AnswerFromThread(ShownDialog& dialog, const Answer& answer) {
    // A second answer would hand the callback a userdata it has already released. The assertion
    // returns from this helper alone, so the calling test carries on after the failure.
    ASSERT_FALSE(dialog.answered);
    dialog.answered = true;
    std::thread worker([&dialog, &answer] {
        if (!answer.files.has_value()) {
            // SDL keeps its error text per thread, so it has to be set on the worker for the
            // callback to find it. The "%s" keeps a percent sign in the text from being read as a
            // format.
            SDL_SetError("%s", answer.error.c_str());
            // SDL reports a failure as a null list, and -1 means that no filter is known.
            dialog.callback(dialog.userdata, nullptr, -1);
            SDL_CleanupTLS();  // a thread SDL did not start frees its error text itself
            return;
        }
        // The pointers borrow from answer.files, which outlives the worker because of the join
        // below. A cancel becomes a list holding just the null terminator, which is not the same
        // as a null list.
        std::vector<const char*> list;
        for (const std::string& file : *answer.files) {
            list.push_back(file.c_str());
        }
        list.push_back(nullptr);
        dialog.callback(dialog.userdata, list.data(), -1);
    });
    // Waiting here means the callback has finished when the helper returns, so tests can look at
    // the result at once without polling.
    worker.join();
}

// Replaces the real launcher with one that records each request and shows nothing. A chooser stays
// open until the test answers it through AnswerFromThread, which makes the order of launches and
// answers fully controlled.
class FileChooserTest : public testkit::HeadlessPlatformTest {
protected:
    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        platform->seams.launch_file_dialog = [this](const game::FileDialogRequest& request,
                                                    SDL_DialogFileCallback callback, void* userdata) {
            // Names, patterns and labels are copied into strings, so later checks don't depend on
            // how long the request's own arrays live.
            ShownDialog shown{request.kind, request.window, {}, {}, {}, {}, nullptr, callback, userdata};
            for (int i = 0; i < request.filter_count; ++i) {
                shown.filter_names.emplace_back(request.filters[i].name);
                shown.filter_patterns.emplace_back(request.filters[i].pattern);
            }
            if (request.properties != 0) {
                // The empty default makes an unset property compare equal to "", which the accept
                // label check relies on.
                shown.title = SDL_GetStringProperty(request.properties, "SDL.filedialog.title", "");
                shown.accept = SDL_GetStringProperty(request.properties, "SDL.filedialog.accept", "");
                shown.window_property = SDL_GetPointerProperty(request.properties, "SDL.filedialog.window", nullptr);
            }
            // Each record sits in its own allocation, so a reference to an earlier chooser
            // survives when the vector grows.
            shown_.push_back(std::make_unique<ShownDialog>(std::move(shown)));
        };
    }

    // Every chooser gets its one callback, so none of their references is left behind.
    void TearDown() override {
        for (auto& dialog : shown_) {
            if (!dialog->answered) {
                AnswerFromThread(*dialog, Answer{std::vector<std::string>{}, ""});
            }
        }
        HeadlessPlatformTest::TearDown();
    }

    std::vector<std::unique_ptr<ShownDialog>> shown_;
};

TEST_F(FileChooserTest, PilotChooserAsksForPilotFiles) {
    ASSERT_TRUE(platform->BeginOpenPilotDialog());
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0]->kind, game::FileDialogKind::PilotFile);
    EXPECT_EQ(shown_[0]->window, platform->Window());
    EXPECT_EQ(shown_[0]->filter_names, (std::vector<std::string>{"Kal Tesk pilot files"}));
    // SDL filter patterns are bare extensions, without a dot or a wildcard.
    EXPECT_EQ(shown_[0]->filter_patterns, (std::vector<std::string>{"plt"}));
}

TEST_F(FileChooserTest, InstallRootChooserAsksForTheExecutable) {
    ASSERT_TRUE(platform->BeginInstallRootDialog());
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0]->kind, game::FileDialogKind::InstallRoot);
    EXPECT_TRUE(shown_[0]->filter_names.empty());
    EXPECT_EQ(shown_[0]->title, "Select Kal Tesk.exe");
#if defined(_WIN32) || defined(__APPLE__)
    EXPECT_EQ(shown_[0]->accept, "Choose");
#else
    EXPECT_EQ(shown_[0]->accept, "") << "zenity refuses an accept label for a file selection";
#endif
    // This chooser gets its parent window through the properties, while the pilot chooser is
    // checked through the request's window field.
    EXPECT_EQ(shown_[0]->window_property, platform->Window());
}

TEST_F(FileChooserTest, OnlyOneChooserAtATime) {
    ASSERT_TRUE(platform->BeginOpenPilotDialog());
    // A refused request must not reach the launcher either, which is why the count below stays at
    // one.
    EXPECT_FALSE(platform->BeginOpenPilotDialog());
    EXPECT_FALSE(platform->BeginInstallRootDialog());
    EXPECT_EQ(shown_.size(), 1u);
    EXPECT_FALSE(platform->TakeFileDialogResult().has_value()) << "still open";

    // A cancel closes the chooser too. Its result is left untaken here, and that must not block
    // the next chooser.
    AnswerFromThread(*shown_[0], Answer{std::vector<std::string>{}, ""});
    EXPECT_TRUE(platform->BeginInstallRootDialog());
    EXPECT_EQ(shown_.size(), 2u);
}

TEST_F(FileChooserTest, NewChooserDiscardsAnUntakenResult) {
    ASSERT_TRUE(platform->BeginOpenPilotDialog());
    AnswerFromThread(*shown_[0], Answer{std::vector<std::string>{"/pilots/first.plt"}, ""});
    ASSERT_TRUE(platform->BeginOpenPilotDialog());
    // The first answer had arrived before the second chooser opened, so an empty result here shows
    // that opening dropped it. Otherwise the old path could be taken for the new choice.
    EXPECT_FALSE(platform->TakeFileDialogResult().has_value());
    AnswerFromThread(*shown_[1], Answer{std::vector<std::string>{"/pilots/second.plt"}, ""});
    const auto result = platform->TakeFileDialogResult();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->path, std::filesystem::path("/pilots/second.plt"));
}

struct ResultCase {
    std::string name;
    Answer answer;
    // Path and error are both empty for a cancel, which is how a caller tells it from a failure.
    std::optional<std::filesystem::path> path;
    std::string error;
};

void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.name;
}

class FileChooserResultTest : public FileChooserTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(FileChooserResultTest, ResultIsTakenExactlyOnce) {
    const ResultCase& c = GetParam();
    ASSERT_TRUE(platform->BeginOpenPilotDialog());
    AnswerFromThread(*shown_[0], c.answer);

    const auto result = platform->TakeFileDialogResult();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->path, c.path);
    EXPECT_EQ(result->error, c.error);
    // Taking the result also clears it, so a screen that asks again does not handle the same
    // choice twice.
    EXPECT_FALSE(platform->TakeFileDialogResult().has_value());
    EXPECT_TRUE(platform->BeginOpenPilotDialog()) << "closed after the callback";
}

// Two chosen files must yield the first. The accented name arrives as UTF-8 bytes and is compared
// with a u8 path, so it has to be decoded as UTF-8 whatever the local code page is.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileChooserResultTest,
    ::testing::Values(ResultCase{"FirstFileIsTaken",
                                 Answer{std::vector<std::string>{"/pilots/Jo Tesk.plt", "/pilots/b.plt"}, ""},
                                 std::filesystem::path("/pilots/Jo Tesk.plt"), ""},
                      ResultCase{"Utf8Name", Answer{std::vector<std::string>{"/pilots/\xC3\xA9t\xC3\xA9.plt"}, ""},
                                 std::filesystem::path(u8"/pilots/\u00E9t\u00E9.plt"), ""},
                      ResultCase{"CancelGivesNeither", Answer{std::vector<std::string>{}, ""}, std::nullopt, ""},
                      ResultCase{"FailureGivesErrorText", Answer{std::nullopt, "no file chooser portal"}, std::nullopt,
                                 "no file chooser portal"}),
    [](const ::testing::TestParamInfo<ResultCase>& info) { return info.param.name; });

// The screen that started a chooser may end, and the program with it, before SDL answers. The
// answer must then land in memory that is still alive and be released with it.
TEST_F(FileChooserTest, LateCallbackAfterPlatformIsGoneIsHarmless) {
    ASSERT_TRUE(platform->BeginOpenPilotDialog());
    ASSERT_EQ(shown_.size(), 1u);
    // The weak pointer watches the block without keeping it alive. It must be made before the
    // answer, because the callback releases the shared pointer that userdata points at.
    const std::weak_ptr<game::FileDialogState> block =
        *static_cast<std::shared_ptr<game::FileDialogState>*>(shown_[0]->userdata);
    platform.reset();
    EXPECT_FALSE(block.expired()) << "the chooser still holds the result block";

    AnswerFromThread(*shown_[0], Answer{std::vector<std::string>{"/pilots/late.plt"}, ""});
    EXPECT_TRUE(block.expired()) << "the callback released the last reference";
}

TEST_F(FileChooserTest, ResultWaitsUntilTaken) {
    ASSERT_TRUE(platform->BeginInstallRootDialog());
    AnswerFromThread(*shown_[0], Answer{std::vector<std::string>{"/games/Kal Tesk/Kal Tesk.exe"}, ""});
    // Frames may pass before the screen looks; the result is still there.
    for (int frame = 0; frame < 3; ++frame) {
        // Polling for events must leave the stored result alone; TakeFileDialogResult is what
        // hands it over.
        EXPECT_FALSE(platform->PollEvent().has_value());
    }
    const auto result = platform->TakeFileDialogResult();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->path, std::filesystem::path("/games/Kal Tesk/Kal Tesk.exe"));
}

}  // namespace
