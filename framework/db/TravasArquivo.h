#pragma once
// Named exclusive locks between connections to one database file, held as one-byte locks on a file beside
// it. Open-file-description locks: two holders in one process exclude each other, and a process that
// dies frees its locks with no cleanup.

#include <cstdint>
#include <set>
#include <string>

namespace fw {

class TravasArquivo {
public:
    // `caminho`: the lock file; created when first needed.
    explicit TravasArquivo(std::string caminho);
    ~TravasArquivo();
    TravasArquivo(const TravasArquivo&) = delete;
    TravasArquivo& operator=(const TravasArquivo&) = delete;

    // False, at once, when another holder has the lock; true when this one now holds it (or already did).
    bool TentarTravar(std::int64_t chave);
    void Destravar(std::int64_t chave);

private:
    std::string caminho_;
    int fd_ = -1;
    std::set<std::int64_t> travadas_;
};

} // namespace fw
