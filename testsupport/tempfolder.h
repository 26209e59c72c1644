// Temporary folders for tests: a fresh folder under the system's temporary folder for fixture
// files, removed with everything in it when the test is over.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

namespace testsupport {

class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "disc_test.XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr) << "cannot make a temporary folder";
        folder = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }
    std::string path(const std::string& name) const { return (folder / name).string(); }
    // Writes the bytes exactly as given, making the folders on the way, and answers the path.
    std::string write(const std::string& name, std::string_view bytes) const {
        std::filesystem::create_directories((folder / name).parent_path());
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return path(name);
    }
    std::string read(const std::string& name) const {
        std::ifstream in(folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    std::filesystem::path folder;
};

// A temporary folder that is the process's working folder while the object lives.
class WorkingFolder : public TempFolder {
public:
    WorkingFolder() : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(path());
    }
    ~WorkingFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
    }

private:
    std::filesystem::path previous;
};

// A test with a temporary folder of its own.
class TempFolderTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return temp.path(name); }
    std::string write(const std::string& name, std::string_view bytes) const {
        return temp.write(name, bytes);
    }
    std::string read(const std::string& name) const { return temp.read(name); }

    TempFolder temp;
    const std::filesystem::path& folder = temp.path();
};

} // namespace testsupport
