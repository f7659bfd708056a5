// The floor of a marking, for the comparison benchmarks: what any program
// that turns a page into a marked page must at least do. It reads the page,
// looks at every byte, and writes as many bytes as the marked page holds.
//
//   orvane_floor FICHIER OCTETS > output
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

static bool writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t done = write(STDOUT_FILENO, data, size);
        if (done <= 0)
            return false;
        data += done;
        size -= std::size_t(done);
    }
    return true;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("Usage : orvane_floor FICHIER OCTETS\n", stderr);
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    unsigned long long remaining = std::strtoull(argv[2], nullptr, 10);
    std::vector<char> buffer(64 * 1024);
    unsigned lines = 0; // every byte is looked at: line ends counted
    ssize_t got;
    while ((got = read(fd, buffer.data(), buffer.size())) > 0) {
        for (ssize_t i = 0; i < got; ++i)
            lines += buffer[std::size_t(i)] == '\n';
        // Each block read goes out at least once, more while the output
        // is longer than the input: the output holds the counted bytes.
        const std::size_t out = std::size_t(got) < remaining ? std::size_t(got) : remaining;
        if (!writeAll(buffer.data(), out))
            return 1;
        remaining -= out;
    }
    close(fd);
    buffer[0] = char(lines);
    while (remaining > 0) {
        const std::size_t out = remaining < buffer.size() ? std::size_t(remaining) : buffer.size();
        if (!writeAll(buffer.data(), out))
            return 1;
        remaining -= out;
    }
    return 0;
}
