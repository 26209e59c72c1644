// Files and console of the platform layer, on POSIX calls.
//
// Sections: names · reading · replacing a file · console · test hooks.
//
// Replacing a file never writes over the old one: the new content goes to a temporary file
// in the same folder (so the final rename stays within one file system and is atomic), is
// flushed to disk, and only then renamed over the target. Whatever fails on the way, the old
// file keeps every byte and the temporary file is removed.
#include "platform/files_testing.h"
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Only the platform's test build can set the switches (setWriteFault); in the program nothing
// writes them, so they keep their values and every check of them folds away.
testing::WriteFault armedFault = testing::WriteFault::NONE;
std::size_t faultAfterBytes = 0;

// Closes a descriptor on every path out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd(other.fd) { other.fd = -1; }
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { closeNow(); }
    int get() const { return fd; }
    bool valid() const { return fd >= 0; }
    // False when the kernel reports an error at close, which for a written file can be the
    // first sign that data did not reach the disk.
    bool closeNow() {
        if (fd < 0) {
            return true;
        }
        const int result = ::close(fd);
        fd = -1;
        return result == 0;
    }

private:
    int fd;
};

bool writeAll(int fd, std::string_view content) {
    std::size_t written = 0;
    while (written < content.size()) {
        std::size_t chunk = content.size() - written;
        if (armedFault == testing::WriteFault::WRITE) {
            if (written >= faultAfterBytes) {
                errno = EIO;
                return false;
            }
            chunk = std::min(chunk, faultAfterBytes - written);
        }
        const ssize_t result = ::write(fd, content.data() + written, chunk);
        if (result < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(result);
    }
    return true;
}

// The folder part of a path, "." for a bare file name.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

// A symbolic link is replaced through: the file it names gets the new content and the link
// stays a link.
std::string resolveTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return path;
    }
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
        return path;
    }
    return resolved;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Names.

std::string nativePath(std::string_view name) {
    std::string path(name);
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

bool fileExists(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    struct stat info {};
    return ::stat(nativePath(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// ---------------------------------------------------------------------------------------------
// Reading.
//
// A file is opened before anything is decided about it, without waiting (a FIFO would block
// the open itself), and judged on the open descriptor: the name may be swapped for something
// else between any check and the open, the descriptor cannot.

namespace {

// The plain file of that name, open for reading and blocking again; an invalid descriptor
// otherwise, with `absent` telling "no plain file of that name" from "a plain file that cannot
// be opened".
FileDescriptor openPlainFile(std::string_view name, struct stat& info, bool& absent) {
    absent = true;
    if (name.empty()) {
        return FileDescriptor(-1);
    }
    const std::string path = nativePath(name);
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) {
        // Nothing is opened after this look: it only names the failure.
        struct stat seen {};
        absent = !(::stat(path.c_str(), &seen) == 0 && S_ISREG(seen.st_mode));
        return file;
    }
    if (::fstat(file.get(), &info) != 0) {
        absent = false;
        return FileDescriptor(-1);
    }
    if (!S_ISREG(info.st_mode)) {
        return FileDescriptor(-1);
    }
    absent = false;
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return FileDescriptor(-1);
    }
    return file;
}

// One read into the buffer: its byte count, 0 at the end, -1 on an error.
ssize_t readSome(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t result = ::read(fd, buffer, size);
        if (result >= 0 || errno != EINTR) {
            return result;
        }
    }
}

// Cuts a stream of pieces into lines. A line that lies within one piece is handed on as a view
// into it; only a line that spans pieces is gathered, in one buffer that is reused.
class LineCutter {
public:
    LineCutter(LineEnds lineEnds, const std::function<void(std::string_view)>& lineSink)
        : ends(lineEnds), onLine(lineSink) {}

    void feed(std::string_view piece) {
        std::size_t start = 0;
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const char c = piece[i];
            if (afterCr) {
                afterCr = false;
                // The LF of a CR LF pair ends nothing more.
                if (c == '\n') {
                    start = i + 1;
                    continue;
                }
            }
            if (c == '\n' || (c == '\r' && ends == LineEnds::ANY_BREAK)) {
                emit(piece.substr(start, i - start), true);
                afterCr = c == '\r';
                start = i + 1;
            }
        }
        if (start < piece.size()) {
            carried.append(piece.substr(start));
            open = true;
        }
    }

    // The last line needs no end.
    void finish() {
        if (open) {
            emit({}, false);
        }
    }

private:
    void emit(std::string_view tail, bool atLineFeed) {
        std::string_view line = tail;
        if (open) {
            carried.append(tail);
            line = carried;
        }
        // Only a line feed ends a line here, and the CR right before it is no part of it.
        if (atLineFeed && ends == LineEnds::LINE_FEED && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        onLine(line);
        carried.clear();
        open = false;
    }

    LineEnds ends;
    const std::function<void(std::string_view)>& onLine;
    std::string carried;
    bool open = false;
    bool afterCr = false;
};

} // namespace

ReadResult readLines(std::string_view name, std::size_t maxBytes, AtBound atBound, LineEnds ends,
                     const std::function<void(std::string_view)>& onLine) {
    struct stat info {};
    bool absent = true;
    FileDescriptor file = openPlainFile(name, info, absent);
    if (!file.valid()) {
        return absent ? ReadResult::ABSENT : ReadResult::UNREADABLE;
    }
    const bool tooLarge = static_cast<std::uint64_t>(info.st_size) > maxBytes;
    if (tooLarge && atBound == AtBound::REFUSE) {
        return ReadResult::UNREADABLE;
    }
    LineCutter cutter(ends, onLine);
    char buffer[65536];
    std::size_t total = 0;
    // Files of /proc and the like report a size of 0 and may have no practical end: the count
    // of bytes read, not the reported size, enforces the bound. Every read asks for a whole
    // buffer, even near the bound: some of those files refuse reads of odd sizes.
    for (;;) {
        const std::size_t room = maxBytes - total;
        const ssize_t result = readSome(file.get(), buffer, sizeof buffer);
        if (result < 0) {
            // Folders and files the kernel cannot read fail here rather than at open.
            return ReadResult::UNREADABLE;
        }
        if (result == 0) {
            break;
        }
        const auto count = static_cast<std::size_t>(result);
        if (count > room) {
            if (atBound == AtBound::REFUSE) {
                return ReadResult::UNREADABLE;
            }
            cutter.feed(std::string_view(buffer, room));
            cutter.finish();
            return ReadResult::CUT;
        }
        total += count;
        cutter.feed(std::string_view(buffer, count));
    }
    cutter.finish();
    return ReadResult::READ;
}

std::optional<std::string> readFile(std::string_view name) {
    struct stat info {};
    bool absent = true;
    FileDescriptor file = openPlainFile(name, info, absent);
    if (!file.valid()) {
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t result = readSome(file.get(), buffer, sizeof buffer);
        if (result < 0) {
            return std::nullopt;
        }
        if (result == 0) {
            return content;
        }
        content.append(buffer, static_cast<std::size_t>(result));
    }
}

std::optional<std::vector<std::string>> readLines(std::string_view name) {
    std::vector<std::string> lines;
    const ReadResult result =
        readLines(name, SIZE_MAX, AtBound::REFUSE, LineEnds::ANY_BREAK,
                  [&lines](std::string_view line) { lines.emplace_back(line); });
    if (result != ReadResult::READ) {
        return std::nullopt;
    }
    return lines;
}

// ---------------------------------------------------------------------------------------------
// Replacing a file.

bool writeFileReplacing(std::string_view name, std::string_view content) {
    if (name.empty()) {
        return false;
    }
    const std::string target = resolveTarget(nativePath(name));
    if (target.back() == '/') {
        return false;
    }
    struct stat old {};
    const bool targetExists = ::stat(target.c_str(), &old) == 0;
    if (targetExists && !S_ISREG(old.st_mode)) {
        return false;
    }
    // A file we may not write keeps its content: the rename below needs only the folder's
    // permission and would otherwise replace a file its owner made read-only.
    if (targetExists && ::access(target.c_str(), W_OK) != 0) {
        return false;
    }

    const std::string folder = folderOf(target);
    const std::string baseName = target.substr(target.rfind('/') + 1);
    // O_EXCL on a name of our own (rather than mkstemp) lets the kernel apply the umask, so a
    // new file gets the same permissions as any other file the program creates.
    std::string temporary;
    int fd = -1;
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder;
        temporary += "/.";
        temporary += baseName;
        temporary += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    FileDescriptor file(fd);
    if (!file.valid()) {
        return false;
    }

    bool ok = true;
    if (targetExists) {
        // The new file takes the old one's owner, group and mode, as far as this process may
        // give them (only root gives a file away; an owner may still pick one of its groups):
        // root saving another user's file must not leave it to root. Best effort: a file that
        // keeps our owner is still better saved than lost. The mode comes last, since a change
        // of owner clears the set-user-ID and set-group-ID bits.
        if (::fchown(file.get(), old.st_uid, old.st_gid) != 0 &&
            ::fchown(file.get(), static_cast<uid_t>(-1), old.st_gid) != 0) {
            // neither change is allowed: the file keeps our owner and group
        }
        (void)::fchmod(file.get(), old.st_mode & 07777);
    }
    ok = ok && writeAll(file.get(), content);
    ok = ok && armedFault != testing::WriteFault::SYNC && ::fsync(file.get()) == 0;
    ok = file.closeNow() && ok;
    ok = ok && armedFault != testing::WriteFault::RENAME &&
         ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }

    // Makes the rename itself durable; the new content is complete either way.
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.valid()) {
        (void)::fsync(directory.get());
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Console.

void writeConsoleLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

#if defined(DISC_WRITE_FAULTS)
// ---------------------------------------------------------------------------------------------
// Test hooks.

void testing::setWriteFault(WriteFault fault, std::size_t afterBytes) {
    armedFault = fault;
    faultAfterBytes = afterBytes;
}
#endif

} // namespace platform
