#include "framework/db/ThreadExecSQL.h"

namespace fw {

TnThreadExecSQL::TnThreadExecSQL(Conexao& con, std::string sql, std::vector<Variant> valores, bool direto)
    : con_(con), sql_(std::move(sql)), valores_(std::move(valores)), direto_(direto) {}

TnThreadExecSQL::~TnThreadExecSQL() {
    Aguardar();
}

void TnThreadExecSQL::Start() {
    if (thread_.joinable() || Terminou()) return;
    if (direto_) {
        Executar(con_);
        return;
    }
    // The clone is opened here, on the caller's thread, so that a bad URL fails the start at once.
    std::shared_ptr<Conexao> privada = con_.Clonar();
    thread_ = std::thread([this, privada] { Executar(*privada); });
}

void TnThreadExecSQL::Aguardar() {
    if (thread_.joinable()) thread_.join();
}

void TnThreadExecSQL::Executar(Conexao& con) noexcept {
    try {
        Transacao t(con);
        linhas_ = con.ExecuteDirect(sql_, valores_);
        t.Confirmar();
    } catch (const std::exception& e) {
        erro_ = e.what();
    } catch (...) {
        erro_ = "Erro desconhecido ao executar o comando";
    }
    terminou_.store(true, std::memory_order_release);
}

} // namespace fw
