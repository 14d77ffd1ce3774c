#include "core/entry_utilities/balances/RecalculoSaldoCtb.h"

#include "entries/managerial_balances/SaldoCtbMensalHist.h"

#include "framework/base/Variant.h"
#include "framework/db/Esquema.h"
#include "framework/db/Filtros.h"

#include <fmt/format.h>

namespace vorn {
namespace {

struct Condicoes {
    std::string tipo, conta, periodo;
};

Condicoes CondicoesDe(const FiltroRecalculoSaldo& f, const std::string& prefixo, const std::string& conta,
                      const std::string& data) {
    const auto valorData = [](const fw::Data& d) { return d.IsNull() ? fw::Variant() : fw::Variant(d); };
    return {
        fw::FiltroInclusion(prefixo + "TIPOLANCAMENTO", f.tipos, fw::TipoFiltro::Texto, true),
        conta.empty() ? std::string()
                      : fw::FiltroInclusion(prefixo + conta, f.contas, fw::TipoFiltro::Numerico, true),
        fw::FiltroEntre(prefixo + data, valorData(f.inicio), valorData(f.fim), fw::TipoCampo::Date, true)};
}

// Without a period SQLite walks the company's range of the primary key, the order the rebuild writes the
// rows in, instead of the date index of the tables that have one, whose order sends each delete to another
// page of the table. The establishment's range (every smallint) is what makes the key the better match for
// the planner there; the daily table's key leads with the company and the date, and has no other index.
std::string Deletar(const std::string& tabela, const FiltroRecalculoSaldo& f, fw::Dialeto d) {
    const auto c = CondicoesDe(f, "", "CONTACTB", "DATASALDO");
    const bool pelaChave = d == fw::Dialeto::SQLite && f.inicio.IsNull() && f.fim.IsNull();
    return fmt::format("delete from {0} where CODIGOEMPRESA = {1}{2}{3}{4}{5}", tabela, f.codigoEmpresa,
                       pelaChave ? " and CODIGOESTAB >= -32768" : "", c.tipo, c.conta, c.periodo);
}

// Both sides of the entries in one pass: each entry read once, paired with its debit (LADO 1) and its credit
// (LADO 2) side. Moeda reads the amount in the entry's currency and keeps the currency; only the entries in a
// currency are read for it (a partial index holds them).
std::string Lancamentos(const FiltroRecalculoSaldo& f, bool moeda) {
    const std::string valor = moeda ? "L.VALORLCTOMOEDA" : "L.VALORLCTOCTB";
    const auto c = CondicoesDe(f, "L.", "", "DATALCTOCTB");
    return fmt::format(
        " select X.* from (select L.CODIGOEMPRESA, L.CODIGOESTAB, L.DATALCTOCTB, case when S.LADO = 1 "
        "then L.CONTACTBDEB else L.CONTACTBCRED end CONTACTB,{0} L.TIPOLANCAMENTO, case when S.LADO = 1 "
        "then {1} else 0 end DEB, case when S.LADO = 1 then 0 else {1} end CRED from LCTOCTB L cross join "
        "(select 1 LADO union all select 2) S where L.CODIGOEMPRESA = {2}{3}{4} and L.CODIGOESTAB is not "
        "null and L.DATALCTOCTB is not null{5}) X where X.CONTACTB is not null{6} ",
        moeda ? " L.CODIGOMOEDA," : "", valor, f.codigoEmpresa, c.periodo, c.tipo,
        moeda ? " and L.CODIGOMOEDA <> 0" : "",
        fw::FiltroInclusion("X.CONTACTB", f.contas, fw::TipoFiltro::Numerico, true));
}

// Opening balances count on their own day: -1 credit, any other nature debit.
std::string Implantacao(const FiltroRecalculoSaldo& f, bool moeda) {
    const auto c = CondicoesDe(f, "I.", "CONTACTB", "DATASALDO");
    return fmt::format(
        " select I.CODIGOEMPRESA, I.CODIGOESTAB, I.DATASALDO DATALCTOCTB, I.CONTACTB,{0} I.TIPOLANCAMENTO, "
        "case "
        "when I.NATUREZASALDO = -1 then 0 else I.VALORSALDO end DEB, case when I.NATUREZASALDO = -1 then "
        "I.VALORSALDO else 0 end CRED from IMPLSALDOCTB I where I.CODIGOEMPRESA = {1}{2}{3}{4} and "
        "I.DATASALDO is not null and I.CODIGOMOEDA {5} ",
        moeda ? " I.CODIGOMOEDA," : "", f.codigoEmpresa, c.periodo, c.conta, c.tipo, moeda ? "<> 0" : "= 0");
}

// A total whose debit and credit are both zero is not stored.
constexpr const char* kNaoZerado = " having sum(DEB) <> 0 or sum(CRED) <> 0";

// The daily table's key columns in its key's order (as declared), the last one the currency's when moeda.
std::vector<std::string> ChaveDiaria(const std::string& tabela, bool moeda) {
    if (const auto* t = fw::RegistroEsquema::Instancia().Achar(tabela)) return t->chavePrimaria;
    std::vector<std::string> r{"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "DATASALDO", "TIPOLANCAMENTO"};
    if (moeda) r.emplace_back("CODIGOMOEDA");
    return r;
}

// Grouped in the table's key order, so that the rows reach it in the order it keeps them.
std::string InserirDiario(const std::string& tabela, const FiltroRecalculoSaldo& f, bool moeda) {
    std::string colunas, grupo;
    for (const auto& c : ChaveDiaria(tabela, moeda)) {
        colunas += c + ", ";
        grupo += (grupo.empty() ? "" : ", ") + (c == "DATASALDO" ? std::string("DATALCTOCTB") : c);
    }
    return fmt::format("insert into {0} ({1}VALORDEB, VALORCRED) select {2}, sum(coalesce(DEB, 0)) DEB, "
                       "sum(coalesce(CRED, 0)) CRED from ({3} union all {4}) T group by {2}{5}",
                       tabela, colunas, grupo, Lancamentos(f, moeda), Implantacao(f, moeda), kNaoZerado);
}

std::string InserirMensal(const std::string& tabela, const std::string& diaria, const FiltroRecalculoSaldo& f,
                          bool moeda, fw::Dialeto d) {
    const auto c = CondicoesDe(f, "C.", "CONTACTB", "DATASALDO");
    const std::string mes = PrimeiroDiaMesSQL("C.DATASALDO", d);
    const std::string colMoeda = moeda ? " C.CODIGOMOEDA," : "";
    return fmt::format(
        "insert into {0} (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO,{1} TIPOLANCAMENTO, VALORDEB, "
        "VALORCRED) "
        "select C.CODIGOEMPRESA, C.CODIGOESTAB, C.CONTACTB, {2} DATASALDO,{3} C.TIPOLANCAMENTO, "
        "sum(C.VALORDEB) "
        "VALORDEB, sum(C.VALORCRED) VALORCRED from {4} C where C.CODIGOEMPRESA = {5}{6}{7}{8} group by "
        "C.CODIGOEMPRESA, C.CODIGOESTAB, C.CONTACTB, {2},{3} C.TIPOLANCAMENTO having sum(C.VALORDEB) <> 0 or "
        "sum(C.VALORCRED) <> 0",
        tabela, moeda ? " CODIGOMOEDA," : "", mes, colMoeda, diaria, f.codigoEmpresa, c.periodo, c.conta,
        c.tipo);
}

std::string Aguardando(const std::string& texto) {
    return texto + ", aguardando banco de dados...";
}

} // namespace

std::string PrimeiroDiaMesSQL(const std::string& coluna, fw::Dialeto dialeto) {
    return dialeto == fw::Dialeto::PostgreSQL ? fmt::format("cast(date_trunc('month', {}) as date)", coluna)
                                              : fmt::format("date({}, 'start of month')", coluna);
}

std::vector<ComandoRecalculo> ComandosRecalculoSaldoCtb(const FiltroRecalculoSaldo& f, fw::Dialeto d) {
    return {
        {Deletar("SALDOCTB", f, d), Aguardando("Deletando dados da tabela SALDOCTB")},
        {Deletar("SALDOCTBMENSAL", f, d), Aguardando("Deletando dados da tabela SALDOCTBMENSAL")},
        {InserirDiario("SALDOCTB", f, false), Aguardando("Recalculando SALDOCTB")},
        {InserirMensal("SALDOCTBMENSAL", "SALDOCTB", f, false, d), Aguardando("Recalculando SALDOCTBMENSAL")},
        {Deletar("SALDOCTBMOEDA", f, d), Aguardando("Deletando dados da tabela SALDOCTBMOEDA")},
        {Deletar("SALDOCTBMOEDAMENSAL", f, d), Aguardando("Deletando dados da tabela SALDOCTBMOEDAMENSAL")},
        {InserirDiario("SALDOCTBMOEDA", f, true), Aguardando("Recalculando SALDOCTBMOEDA")},
        {InserirMensal("SALDOCTBMOEDAMENSAL", "SALDOCTBMOEDA", f, true, d),
         Aguardando("Recalculando SALDOCTBMOEDAMENSAL")},
    };
}

std::vector<ComandoRecalculo> ComandosRecalculoSaldoCtbHistorico(int empresa, fw::Dialeto d) {
    const auto refazer = ComandosRefazerSaldoCtbMensalHist(d);
    std::vector<ComandoRecalculo> r;
    for (const auto& sql : refazer) {
        const bool temParametro = sql.find(":pEmpresa") != std::string::npos;
        const bool limpa = sql.find("DELETE FROM SALDOCTBMENSALHIST") != std::string::npos;
        r.push_back({sql,
                     Aguardando(!temParametro ? "Bloqueando SALDOCTBMENSALHIST"
                                : limpa       ? "Limpando SALDOCTBMENSALHIST"
                                              : "Recalculando SALDOCTBMENSALHIST"),
                     temParametro ? std::vector<fw::Variant>{empresa} : std::vector<fw::Variant>{}});
    }
    r.push_back({fmt::format("delete from EMPRESASALDOCTBHIST where CODIGOEMPRESA = {}", empresa),
                 Aguardando("Limpando EMPRESASALDOCTBHIST")});
    return r;
}

} // namespace vorn
