/*
 * Replaces files whole and reads them under a size limit, on raw POSIX descriptors. A write fills
 * a temporary sibling, flushes it, renames it over the target and then flushes the folder;
 * renaming before the flush could leave the new name on data that a power cut loses. A read trusts
 * the measured size only as a first guess and goes on until end of file. The functions share no
 * state and report failure through their results.
 */
#include "platform/system/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace skerryvale::platform {
namespace {

// write may take fewer bytes than asked, so the loop resumes at `done`; a signal that interrupts
// it costs nothing but a retry.
bool writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    ::close(fd);
    return rc == 0;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
    if (path.filename().empty()) return false;
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";

    // mkostemp wants a writable template ending in six X.
    std::string leaf(1, '.');
    // For "save.json" the template is ".save.json.partial-XXXXXX". It sits in the target's own
    // folder because rename cannot cross file systems.
    leaf.append(path.filename().string()).append(kTemporaryMarker).append("XXXXXX");
    const std::string pattern = (folder / leaf).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const std::filesystem::path temporary(name.data());

    // fchmod sets the exact mode, which the umask does not touch, before the file gets its final
    // name.
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes);
    if (ok) {
        int rc;
        do {
            rc = ::fsync(fd);
        } while (rc != 0 && errno == EINTR);
        ok = rc == 0;
    }
    // Closed whatever happened before, and ahead of the rename, because close can still report a
    // failed write.
    if (::close(fd) != 0) ok = false;
    if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename is only durable once the folder entry is on disk.
    return syncFolder(folder);
}

bool writeFileCreatingFolders(const std::filesystem::path& path, std::string_view bytes,
                              mode_t mode) {
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty() && !makeFolders(folder, 0700, false)) return false;
    return writeFileAtomically(path, bytes, mode);
}

FileContents readFileBounded(const std::filesystem::path& path, std::size_t limit) {
    FileContents result;
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; fstat then turns away
    // what is not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        result.status =
            errno == ENOENT || errno == ENOTDIR ? ReadStatus::missing : ReadStatus::failed;
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.status = ReadStatus::failed;
        return result;
    }
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > limit) {
        ::close(fd);
        result.status = ReadStatus::tooLarge;
        return result;
    }
    // The file may change while it is read: read up to one byte past the limit to notice growth.
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    char probe = 0;
    // With 10 bytes measured and a limit of 12, an eleventh byte lands in `probe` and is appended;
    // a thirteenth gives tooLarge.
    for (;;) {
        char* into = done < bytes.size() ? bytes.data() + done : &probe;
        const std::size_t want = done < bytes.size() ? bytes.size() - done : 1;
        const ssize_t n = ::read(fd, into, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            result.status = ReadStatus::failed;
            return result;
        }
        if (n == 0) break;
        if (into == &probe) {
            // Grew past its measured size while being read.
            if (bytes.size() >= limit) {
                ::close(fd);
                result.status = ReadStatus::tooLarge;
                return result;
            }
            bytes.push_back(probe);
            ++done;
            continue;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A file that shrank while being read ends early, so the unread zero bytes are cut off.
    bytes.resize(done);
    result.status = ReadStatus::ok;
    result.bytes = std::move(bytes);
    return result;
}

bool makeFolders(const std::filesystem::path& folder, mode_t mode, bool narrowExisting) {
    if (folder.empty()) return false;
    std::filesystem::path current;
    for (const auto& part : folder) {
        current /= part;
        if (::mkdir(current.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    // mkdir reports EEXIST for a plain file too, so only this check proves that a folder is there.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    const mode_t existing = info.st_mode & 07777;
    // Bits are only taken away: 0755 with mode 0700 becomes 0700, while 0500 stays 0500.
    if (narrowExisting && info.st_uid == ::geteuid() && (existing & ~mode) != 0) {
        ::chmod(folder.c_str(), existing & mode);
    }
    return true;
}

}  // namespace skerryvale::platform
