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

// `quantidade` new numbers of the company, in ascending order. A bare draw is one statement; looking at the
// numbers the company's entries already carry needs a transaction of its own.
std::vector<std::int64_t> SortearTransacoes(Conexao& con, int empresa, std::int64_t quantidade,
                                            bool conferirMaior) {
    if (empresa < 1) throw ENError(fmt::format("Empresa inválida para numerar a transação: {}", empresa));
    const auto nome = NomeSequenciaTransacao(empresa);
    if (!conferirMaior) return con.PegarProximasSequence(nome, quantidade);
    Transacao transacao(con);
    auto numeros = con.PegarProximasSequence(nome, quantidade);
    // Another writer may store numbers of its own meanwhile: look again after each move.
    for (auto maior = MaiorTransacaoEmpresa(con, empresa); !numeros.empty() && numeros.front() <= maior;
         maior = MaiorTransacaoEmpresa(con, empresa)) {
        const auto primeiro = SaltarSequenciaTransacao(con, nome, numeros.back(), maior);
        auto resto = con.PegarProximasSequence(nome, quantidade - 1);
        numeros.assign(1, primeiro);
        numeros.insert(numeros.end(), resto.begin(), resto.end());
    }
    transacao.Confirmar();
    return numeros;
}

std::int64_t SortearTransacao(Conexao& con, int empresa, bool conferirMaior) {
    return SortearTransacoes(con, empresa, 1, conferirMaior).front();
}

} // namespace

std::string NomeSequenciaTransacao(int empresa) {
    return NomeSequenciaDinamica("DYN_GENTRANSCTB", empresa);
}

std::unique_ptr<ExecucaoExclusiva> TomarNumeracaoTransacoes(Sessao& sessao, std::int64_t empresa) {
    auto execucao =
        std::make_unique<ExecucaoExclusiva>(sessao, "NUMERACAOTRANSCTB", "Numeração de Transações Contábeis");
    execucao->Tomar(empresa);
    return execucao;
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

std::vector<std::int64_t> TnControleTransacao::PegarProximos(std::int64_t quantidade) {
    if (quantidade <= 0) return {};
    auto numeros = SortearTransacoes(con_, empresa_, quantidade, !conferiuMaior_);
    conferiuMaior_ = true;
    return numeros;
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
