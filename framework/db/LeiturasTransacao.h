#pragma once
// Answers a transaction read from rows it keeps (locked on PostgreSQL, held by a SQLite writer), kept so that
// the same read later in the transaction is not sent again. They hold only while the connection's mark
// stays the same (MarcaLeituras.h): a rollback, the transaction's end or a statement that may change rows
// forgets them all.

#include "framework/db/Conexao.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

namespace fw {

// The driver's mark of what the connection read (MarcaLeituras); 0 when nothing it reads is held.
std::uint64_t MarcaLeiturasTransacao(const Conexao& con);

template <class Valor> class LeiturasTransacao {
public:
    // The answer kept for `chave`; none where nothing read is held.
    const Valor* Achar(const Conexao& con, const std::string& chave) {
        if (!Vale(con)) return nullptr;
        const auto it = valores_.find(chave);
        return it == valores_.end() ? nullptr : &it->second;
    }

    // Keeps an answer just read; where nothing read is held it is not kept.
    void Guardar(const Conexao& con, std::string chave, Valor valor) {
        if (!Vale(con)) return;
        // Bounded: a run naming ever new values reads them again rather than growing without end.
        if (valores_.size() >= kMaximo) valores_.clear();
        valores_.insert_or_assign(std::move(chave), std::move(valor));
    }

private:
    static constexpr std::size_t kMaximo = 8192;

    bool Vale(const Conexao& con) {
        const auto marca = MarcaLeiturasTransacao(con);
        if (marca != marca_) {
            valores_.clear();
            marca_ = marca;
        }
        return marca != 0;
    }

    std::uint64_t marca_ = 0;
    std::unordered_map<std::string, Valor> valores_;
};

} // namespace fw
