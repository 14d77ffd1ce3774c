#pragma once
// Runs one long SQL command on a private connection while the caller goes on (balance rebuilds).
// Created suspended; the caller starts it, polls Terminou, then reads LastError and the rows changed,
// and frees it. The command commits on its own connection.

#include "framework/db/Conexao.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fw {

class TnThreadExecSQL {
public:
    // The connection is only used to open a private clone of it; direto runs the command on the
    // caller's own thread and connection at Start (cloud and web modes).
    TnThreadExecSQL(Conexao& con, std::string sql, std::vector<Variant> valores = {}, bool direto = false);
    ~TnThreadExecSQL();
    TnThreadExecSQL(const TnThreadExecSQL&) = delete;
    TnThreadExecSQL& operator=(const TnThreadExecSQL&) = delete;

    void Start();
    bool Terminou() const { return terminou_.load(std::memory_order_acquire); }
    // Waits for the end; safe to call more than once.
    void Aguardar();
    // Empty when the command succeeded. Read it after Terminou.
    const std::string& LastError() const { return erro_; }
    std::int64_t LinhasAfetadas() const { return linhas_; }

private:
    void Executar(Conexao& con) noexcept;

    Conexao& con_;
    std::string sql_;
    std::vector<Variant> valores_;
    bool direto_;
    std::thread thread_;
    std::atomic<bool> terminou_{false};
    std::string erro_;
    std::int64_t linhas_ = 0;
};

} // namespace fw
