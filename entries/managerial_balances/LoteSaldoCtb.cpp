#include "entries/managerial_balances/LoteSaldoCtb.h"

#include "entries/managerial_balances/SaldoCtbMensalHist.h"

#include "framework/base/Data.h"
#include "framework/base/Variant.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/MarcaLeituras.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace vorn {

namespace {

using DiasLoteSaldoCtb = std::optional<std::pair<fw::Data, fw::Data>>;

bool TemLinhasNosDiasLoteSaldoCtb(fw::Conexao& con, const ComandoLoteSaldoCtb& comando,
                                  const fw::Variant& empresa, const fw::Data& de, const fw::Data& ate) {
    return con.ExecuteQuery(comando.temLinhas, {empresa, comando.mensal ? de.PrimeiroDiaMes() : de, ate})
               ->RecordCount() > 0;
}

// The upsert, over blocks of keys where the dialect's sort of a whole range would take too much memory.
void SomarLoteSaldoCtb(fw::Conexao& con, const ComandoLoteSaldoCtb& comando,
                       const std::vector<fw::Variant>& valores) {
    const auto passo = comando.chavesPorComando;
    if (passo <= 0) {
        con.ExecuteDirect(comando.somar, valores);
        return;
    }
    const auto fim = valores[2].AsInt64();
    for (auto de = valores[1].AsInt64(); de <= fim;) {
        const auto ate = std::min(fim, de + passo - 1);
        con.ExecuteDirect(comando.somar,
                          {valores[0], static_cast<long long>(de), static_cast<long long>(ate)});
        de = ate + 1;
    }
}

// Into a table with no row on the range's days (months) the grouped rows go in by a plain insert. Another
// session may add such a row meanwhile: the insert then fails on the key, inside its savepoint, and the
// upsert adds to what is there. A dialect without the plain insert goes straight to the upsert.
void AgruparLoteSaldoCtb(fw::Conexao& con, const ComandoLoteSaldoCtb& comando,
                         const std::vector<fw::Variant>& valores, const DiasLoteSaldoCtb& dias) {
    if (!comando.inserir.empty() && dias &&
        !TemLinhasNosDiasLoteSaldoCtb(con, comando, valores.front(), dias->first, dias->second)) {
        try {
            fw::Transacao insercao(con);
            con.ExecuteDirect(comando.inserir, valores);
            insercao.Confirmar();
            return;
        } catch (const fw::EBancoDados& e) {
            if (e.Tipo() != fw::TipoErroBanco::ChaveDuplicada) throw;
        }
    }
    SomarLoteSaldoCtb(con, comando, valores);
}

// SQLite: each month of the range's days from the daily rows, which the range alone wrote.
void SomarMesesDosDiasLoteSaldoCtb(fw::Conexao& con, const ComandoLoteSaldoCtb& comando,
                                   const fw::Variant& empresa, const std::pair<fw::Data, fw::Data>& dias) {
    for (auto mes = dias.first.PrimeiroDiaMes(); mes <= dias.second; mes = mes.UltimoDiaMes().AddDias(1))
        con.ExecuteDirect(comando.mesDosDias, {mes, empresa, std::max(mes, dias.first),
                                               std::min(mes.UltimoDiaMes(), dias.second)});
}

// The daily table, then the monthly one. A daily table with no row on the range's days before the write
// holds after it exactly the range's rows there: a dialect that can takes the monthly totals from them
// instead of reading the entries again (one writer on SQLite: no other session adds to those days
// meanwhile).
void SomarNacionalLoteSaldoCtb(fw::Conexao& con, const std::vector<fw::Variant>& valores,
                               const DiasLoteSaldoCtb& dias) {
    const auto comandos = ComandosLoteSaldoCtb(con.GetDialeto());
    const auto& diario = comandos.front();
    const auto& mensal = comandos.back();
    const bool dosDias =
        !mensal.mesDosDias.empty() && dias &&
        !TemLinhasNosDiasLoteSaldoCtb(con, diario, valores.front(), dias->first, dias->second);
    AgruparLoteSaldoCtb(con, diario, valores, dias);
    if (dosDias)
        SomarMesesDosDiasLoteSaldoCtb(con, mensal, valores.front(), *dias);
    else
        AgruparLoteSaldoCtb(con, mensal, valores, dias);
}

bool TemMoedaLoteSaldoCtb(fw::Conexao& con, const std::vector<fw::Variant>& valores,
                          const std::pair<fw::Data, fw::Data>& dias) {
    return con.ExecuteQuery(SqlLoteSaldoCtbTemMoeda(con.GetDialeto()),
                            {valores[0], dias.first, dias.second, valores[1], valores[2]})
               ->RecordCount() > 0;
}

} // namespace

LoteSaldoCtb::LoteSaldoCtb(fw::Conexao& con, int codigoEmpresa, std::int64_t primeiraChave,
                           std::int64_t ultimaChave)
    : con_(con), transacao_(con), empresa_(codigoEmpresa), inicio_(primeiraChave), fim_(ultimaChave) {
    con_.ExecuteDirect(
        "INSERT INTO SALDOCTBLOTE (CODIGOEMPRESA, CHAVEINICIAL, CHAVEFINAL) VALUES (:pEmpresa, "
        ":pInicio, :pFim)",
        {empresa_, static_cast<long long>(inicio_), static_cast<long long>(fim_)});
    NomearLoteParaGatilhos(fmt::format("{},{},{}", empresa_, inicio_, fim_));
}

void LoteSaldoCtb::Estender(std::int64_t ultimaChave) {
    if (ultimaChave <= fim_) return;
    con_.ExecuteDirect("UPDATE SALDOCTBLOTE SET CHAVEFINAL = :pFim WHERE CODIGOEMPRESA = :pEmpresa AND "
                       "CHAVEINICIAL = :pInicio",
                       {static_cast<long long>(ultimaChave), empresa_, static_cast<long long>(inicio_)});
    fim_ = ultimaChave;
    NomearLoteParaGatilhos(fmt::format("{},{},{}", empresa_, inicio_, fim_));
}

// PostgreSQL only: set in the savepoint, so a rollback to it takes the setting back with the SALDOCTBLOTE
// row.
void LoteSaldoCtb::NomearLoteParaGatilhos(const std::string& faixa) {
    if (con_.GetDialeto() != fw::Dialeto::PostgreSQL) return;
    con_.ExecuteQuery("SELECT set_config(:pNome, :pFaixa, true)", {std::string(kConfigLoteSaldoCtb), faixa});
}

LoteSaldoCtb::~LoteSaldoCtb() {
    if (concluido_) return;
    // The entries appended so far were never counted: they go with the savepoint.
    try {
        transacao_.Desfazer();
    } catch (...) {
    }
}

bool SemLctoNaFaixaSaldoCtb(fw::Conexao& con, int codigoEmpresa, std::int64_t de, std::int64_t ate) {
    return con.ExecuteQuery("SELECT 1 FROM LCTOCTB WHERE CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB BETWEEN "
                            ":pInicio AND :pFim LIMIT 1",
                            {codigoEmpresa, static_cast<long long>(de), static_cast<long long>(ate)})
               ->RecordCount() == 0;
}

bool FaixaLivreSaldoCtb(fw::Conexao& con, int codigoEmpresa, const std::vector<std::int64_t>& chaves) {
    if (chaves.empty() || !std::ranges::is_sorted(chaves) ||
        chaves.back() - chaves.front() + 1 != static_cast<std::int64_t>(chaves.size()))
        return false;
    return SemLctoNaFaixaSaldoCtb(con, codigoEmpresa, chaves.front(), chaves.back());
}

void LoteSaldoCtb::Concluir() {
    const std::vector<fw::Variant> valores{empresa_, static_cast<long long>(inicio_),
                                           static_cast<long long>(fim_)};
    const auto dialeto = con_.GetDialeto();
    const auto datas =
        con_.ExecuteQuery("SELECT min(DATALCTOCTB), max(DATALCTOCTB) FROM LCTOCTB WHERE "
                          "CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB BETWEEN :pInicio AND :pFim",
                          valores);
    DiasLoteSaldoCtb dias;
    if (!datas->Valor(0, 0).IsNull()) dias.emplace(datas->Valor(0, 0).AsData(), datas->Valor(0, 1).AsData());
    SomarNacionalLoteSaldoCtb(con_, valores, dias);
    // An entry without a date counts in no table: a range without dated entries has nothing in a currency.
    if (dias && TemMoedaLoteSaldoCtb(con_, valores, *dias))
        for (const auto& sql : ComandosLoteSaldoCtbMoeda(dialeto))
            con_.ExecuteDirect(sql, valores);
    MarcarSaldoCtbMensalHistDefasado(con_, empresa_);
    con_.ExecuteDirect("DELETE FROM SALDOCTBLOTE WHERE CODIGOEMPRESA = :pEmpresa AND CHAVEINICIAL = :pInicio",
                       {empresa_, static_cast<long long>(inicio_)});
    // An outer bulk write still open keeps its entries out through its SALDOCTBLOTE row.
    NomearLoteParaGatilhos("");
    transacao_.Confirmar();
    concluido_ = true;
}

// The open bulk writes' ranges are the connection's own bookkeeping: widening one at every chunk of a load
// leaves what the connection read (accounts, histories, links) as it was.
static const fw::RegistrarEscritaSemMudarLeituras escritaSaldoCtbLote{"SALDOCTBLOTE"};

std::string NoLoteAbertoSaldoCtb(const std::string& linha) {
    return fmt::format("EXISTS (SELECT 1 FROM SALDOCTBLOTE B WHERE B.CODIGOEMPRESA = {0}.CODIGOEMPRESA AND "
                       "{0}.CHAVELCTOCTB BETWEEN B.CHAVEINICIAL AND B.CHAVEFINAL)",
                       linha);
}

} // namespace vorn
