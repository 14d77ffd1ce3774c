/*
 * Maps each key to one byte of a lock file, opened at the first attempt and kept open until
 * destruction. The set of held keys answers repeated attempts and stops Destravar from unlocking a
 * key not held here.
 */
#include "framework/db/TravasArquivo.h"

#include "framework/base/Erros.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>
#include <utility>

namespace fw {
namespace {

// Offsets stay well inside off_t.
constexpr std::int64_t kMascaraPosicaoTravas = 0x3FFF'FFFF'FFFF'FFFF;

bool TravarByteArquivo(int fd, std::int64_t chave, short tipo) {
    struct flock trava {};
    trava.l_type = tipo;
    trava.l_whence = SEEK_SET;
    // The mask keeps the offset from being negative: key -1 locks byte 0x3FFF'FFFF'FFFF'FFFF.
    trava.l_start = static_cast<off_t>(chave & kMascaraPosicaoTravas);
    trava.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &trava) == 0;
}

} // namespace

TravasArquivo::TravasArquivo(std::string caminho) : caminho_(std::move(caminho)) {}

TravasArquivo::~TravasArquivo() {
    if (fd_ >= 0) close(fd_);
}

bool TravasArquivo::TentarTravar(std::int64_t chave) {
    if (travadas_.contains(chave)) return true;
    if (fd_ < 0) {
        fd_ = open(caminho_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            throw ENError(fmt::format("Não foi possível abrir o arquivo de travas \"{}\": {}", caminho_,
                                      std::strerror(errno)));
    }
    if (!TravarByteArquivo(fd_, chave, F_WRLCK)) {
        // These two errors mean another holder has the byte; others raise.
        if (errno == EAGAIN || errno == EACCES) return false;
        throw ENError(fmt::format("Não foi possível travar \"{}\": {}", caminho_, std::strerror(errno)));
    }
    travadas_.insert(chave);
    return true;
}

void TravasArquivo::Destravar(std::int64_t chave) {
    // Attempts are not counted: one call frees a key however often TentarTravar returned true for
    // it.
    if (travadas_.erase(chave) == 0 || fd_ < 0) return;
    TravarByteArquivo(fd_, chave, F_UNLCK);
}

} // namespace fw
