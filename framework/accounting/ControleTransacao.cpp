#include "framework/accounting/ControleTransacao.h"

#include "framework/base/Erros.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace fw {
namespace {

std::int64_t MaiorTransacaoEmpresa(Conexao& con, int empresa) {
    const auto rs =
        ExecutarSQL(con, "SELECT MAX(TRANSCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = :pEmpresa", {empresa});
    return rs->IsEmpty() || rs->Valor(0, 0).IsNull() ? 0 : rs->Valor(0, 0).AsInt64();
}

// Moves the sequence past `maior` and answers a number above it. On PostgreSQL only draws move it: a
// setval could go back below a number another session has just drawn. On SQLite the draw runs in the
// write transaction, which no other writer shares, so setting the value is safe.
std::int64_t SaltarSequenciaTransacao(Conexao& con, const std::string& nome, std::int64_t atual,
                                      std::int64_t maior) {
    if (con.GetDialeto() == Dialeto::PostgreSQL) {
        const auto rs = ExecutarSQL(con,
                                    "SELECT MAX(nextval(CAST(:pSequencia AS regclass))) "
                                    "FROM generate_series(1, CAST(:pQuantidade AS bigint))",
                                    {NomeSequencia(nome), maior - atual + 1});
        return rs->Valor(0, 0).AsInt64();
    }
    con.AtualizarSequence(nome, maior);
    return con.PegarProximaSequence(nome);
}

std::int64_t SortearTransacao(Conexao& con, int empresa, bool conferirMaior) {
    if (empresa < 1) throw ENError(fmt::format("Empresa inválida para numerar a transação: {}", empresa));
    const auto nome = NomeSequenciaTransacao(empresa);
    Transacao transacao(con);
    auto numero = con.PegarProximaSequence(nome);
    if (conferirMaior) {
        // Another writer may store numbers of its own meanwhile: look again after each move.
        for (auto maior = MaiorTransacaoEmpresa(con, empresa); numero <= maior;
             maior = MaiorTransacaoEmpresa(con, empresa))
            numero = SaltarSequenciaTransacao(con, nome, numero, maior);
    }
    transacao.Confirmar();
    return numero;
}

} // namespace

std::string NomeSequenciaTransacao(int empresa) {
    return NomeSequenciaDinamica("DYN_GENTRANSCTB", empresa);
}

std::int64_t PegarProximaTransacao(Conexao& con, int empresa) {
    return SortearTransacao(con, empresa, true);
}

void TnControleTransacao::SetCodigoEmpresa(int empresa) {
    if (empresa == empresa_) return;
    empresa_ = empresa;
    conferiuMaior_ = false;
    mapa_.clear();
}

std::int64_t TnControleTransacao::PegarProximo() {
    const auto numero = SortearTransacao(con_, empresa_, !conferiuMaior_);
    conferiuMaior_ = true;
    return numero;
}

std::int64_t TnControleTransacao::Pegar(std::int64_t numeroOrigem) {
    if (const auto it = mapa_.find(numeroOrigem); it != mapa_.end()) return it->second;
    const auto numero = PegarProximo();
    mapa_.emplace(numeroOrigem, numero);
    return numero;
}

void TnControleTransacao::ZerarCache() {
    mapa_.clear();
}

} // namespace fw
