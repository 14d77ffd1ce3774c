/*
 * Brings the optional registers of a standard chart into one company with set statements. Audit
 * rules, indices and revenues share one routine driven by a table of names; programmed entries
 * have statements of their own, because their lines name a debit and a credit account and their
 * headers carry no origin. Both routes write headers before lines. Lines are tested against
 * PLANOESPEC, so the company's accounts must be up to date first. Nothing is committed here, and a
 * failure may come after earlier statements have already run, so the caller must undo its whole
 * transaction.
 */
#include "core/standard_chart/VornAtualizarRegistrosEmpresa_U.h"

#include "core/standard_chart/MensagensAtualizarEmpresa.h"
#include "framework/base/Erros.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

#include <exception>
#include <string_view>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// One register kept per standard chart and per company: header and numbered lines (SEQ), lines naming an
// account. Names are constants of this unit, never outside text.
struct RegistroAtualizarRegistrosEmpresa {
    // Table and column names are formatted into the SQL, since a bind parameter cannot stand for
    // either. The standard tables are filtered by CODIGOPADRAO and the company tables by
    // CODIGOEMPRESA.
    const char* cabecalhoPadrao;
    const char* cabecalhoEmpresa;
    const char* linhasPadrao;
    const char* linhasEmpresa;
    // Together with the owner it identifies a header, and with SEQ added, a line. The statements
    // use this one name on both sides, so all four tables must spell it the same.
    const char* codigo;
    std::vector<const char*> colunasCabecalho; // besides the owner, the code and the origin
    // One list names both the target and the source columns of the copy, so each column must exist
    // in both tables. The line filter also reads CONTACTB by name, outside this list.
    std::vector<const char*> colunasLinha;     // besides the owner, the code and SEQ
    std::string_view erroCabecalho;
    std::string_view erroLinhas;
};

// The descriptions are local statics, built on the first call and kept until the program ends, so
// the returned reference can be held for as long as needed.
const RegistroAtualizarRegistrosEmpresa& DescricaoAtualizarRegistrosEmpresa(RegistroPadraoEmpresa r) {
    static const RegistroAtualizarRegistrosEmpresa regras{
        "PLPADREGRAAUDCTB",
        "PLESPREGRAAUDCTB",
        "PLPADREGRAAUDCTBSEQ",
        "PLESPREGRAAUDCTBSEQ",
        "CODIGOREGRAAUDCTB",
        {"DESCRREGRAAUDCTB", "CODIGOGRUAUDITORIA"},
        {"TIPOREGRAAUDCTB", "CONTACTB", "TIPOSALDO", "OPERACAO"},
        msg::VornSErroAtualizarRegraAudPEspec,
        msg::VornSErroAtualizarRegraAudSeqPEspec};
    static const RegistroAtualizarRegistrosEmpresa indices{
        "PLPADINDICE",
        "PLESPINDICE",
        "PLPADINDICESEQ",
        "PLESPINDICESEQ",
        "CODIGOINDICE",
        {"DESCRINDICE", "TIPORESULTADO", "NUMERODECIMAL", "OBSERVACAO"},
        {"TIPOINDICE", "CONTACTB", "TIPOSALDO", "OPERACAO"},
        msg::VornSErroAtualizarIndicePEspec,
        msg::VornSErroAtualizarIndiceSeqPEspec};
    static const RegistroAtualizarRegistrosEmpresa receitas{"PLPADRECEITA",
                                                            "PLESPRECEITA",
                                                            "PLPADRECEITASEQ",
                                                            "PLESPRECEITASEQ",
                                                            "CODIGORECEITA",
                                                            {"DESCRRECEITA", "CODIGOGRURECEITA"},
                                                            {"CONTACTB", "TIPOSALDO", "OPERACAO"},
                                                            msg::VornSErroAtualizarReceitaPEspec,
                                                            msg::VornSErroAtualizarReceitaSeqPEspec};
    switch (r) {
    case RegistroPadraoEmpresa::RegrasAuditoria:
        return regras;
    case RegistroPadraoEmpresa::Indices:
        return indices;
    // Leaves the switch so that the function still ends in a return. A new register needs a case
    // of its own, or it would be given the revenue tables.
    case RegistroPadraoEmpresa::Receitas:
        break;
    }
    return receitas;
}

// Each name brings its own leading comma, so the result can follow a fixed column directly and an
// empty list adds nothing. The revenue header columns with prefix "S." give ", S.DESCRRECEITA,
// S.CODIGOGRURECEITA".
std::string ListaAtualizarRegistrosEmpresa(const std::vector<const char*>& colunas,
                                           std::string_view prefixo) {
    std::string r;
    for (const char* c : colunas)
        r += fmt::format(", {}{}", prefixo, c);
    return r;
}

// Guards the steps of a register. Without it, a standard chart with no headers would make the NOT
// EXISTS of the header clean-up true for every copy, and the company would lose them all; with it,
// the copies stay as they are.
bool TemLinhasAtualizarRegistrosEmpresa(fw::Conexao& con, const char* tabela, int padrao) {
    const auto rs = con.ExecuteQuery(
        fmt::format(
            "SELECT CASE WHEN EXISTS (SELECT 1 FROM {} WHERE CODIGOPADRAO = :pPadrao) THEN 1 ELSE 0 END",
            tabela),
        {Variant(padrao)});
    // The CASE stands outside any table, so there is exactly one row to read even when `tabela` is
    // empty.
    return rs->Valor(0, 0).AsInt() == 1;
}

// Runs `passo`, putting the register's message in front of the database's text.
template <typename F> auto ComMensagemAtualizarRegistrosEmpresa(std::string_view mensagem, F&& passo) {
    try {
        return passo();
    } catch (const std::exception& e) {
        // The type of the first error is lost: the caller sees an ENError whose text is the
        // register's message, a line break and the first error's text.
        throw fw::ENError(fmt::format("{}\n{}", mensagem, e.what()));
    }
}

// Copies of the standard (origin 0 switched off, 1 standard) lose their lines, those the standard no longer
// has go, the others take the standard's columns; standard headers the company lacks come as origin 1. Own
// headers (any other origin) are untouched and keep the standard's code out.
std::int64_t AtualizarCabecalhosRegistrosEmpresa(fw::Conexao& con, const RegistroAtualizarRegistrosEmpresa& d,
                                                 int empresa, int padrao) {
    // Must run before the headers are deleted, since the lines to remove are found through their
    // header's origin. It also clears the way for AtualizarLinhasRegistrosEmpresa, which only adds
    // lines that are lacking. In this unit a parameter used twice gets one value, and values are
    // passed in the order in which the names first appear in the statement.
    con.ExecuteDirect(fmt::format("DELETE FROM {le} WHERE CODIGOEMPRESA = :pEmpresa AND {c} IN (SELECT H.{c} "
                                  "FROM {he} H WHERE H.CODIGOEMPRESA = :pEmpresa AND H.ORIGEMDADO IN (0, 1))",
                                  fmt::arg("le", d.linhasEmpresa), fmt::arg("he", d.cabecalhoEmpresa),
                                  fmt::arg("c", d.codigo)),
                      {Variant(empresa)});
    // A header with a null ORIGEMDADO is not matched by IN (0, 1), so it counts as the company's
    // own and survives here and in the update.
    con.ExecuteDirect(fmt::format("DELETE FROM {he} WHERE CODIGOEMPRESA = :pEmpresa AND ORIGEMDADO IN (0, 1) "
                                  "AND NOT EXISTS (SELECT 1 FROM {hp} S WHERE S.CODIGOPADRAO = :pPadrao AND "
                                  "S.{c} = {he}.{c})",
                                  fmt::arg("he", d.cabecalhoEmpresa), fmt::arg("hp", d.cabecalhoPadrao),
                                  fmt::arg("c", d.codigo)),
                      {Variant(empresa), Variant(padrao)});
    // Builds the SET list, for instance "DESCRRECEITA = S.DESCRRECEITA, CODIGOGRURECEITA =
    // S.CODIGOGRURECEITA". ORIGEMDADO is not part of it, which is what keeps a switched-off copy
    // at 0.
    std::string sets;
    for (const char* c : d.colunasCabecalho)
        sets += fmt::format("{}{} = S.{}", sets.empty() ? "" : ", ", c, c);
    const auto alteradas = con.ExecuteDirect(
        fmt::format("UPDATE {he} AS H SET {sets} FROM {hp} S WHERE S.CODIGOPADRAO = :pPadrao AND S.{c} = "
                    "H.{c} AND H.CODIGOEMPRESA = :pEmpresa AND H.ORIGEMDADO IN (0, 1)",
                    fmt::arg("he", d.cabecalhoEmpresa), fmt::arg("hp", d.cabecalhoPadrao),
                    fmt::arg("c", d.codigo), fmt::arg("sets", sets)),
        {Variant(padrao), Variant(empresa)});
    // The NOT EXISTS ignores the origin on purpose of the rule for own headers: any header with
    // the same code blocks the insert. The CAST gives the parameter a type in the select list,
    // where no comparison supplies one.
    const auto novas = con.ExecuteDirect(
        fmt::format("INSERT INTO {he} (CODIGOEMPRESA, {c}{cols}, ORIGEMDADO) SELECT CAST(:pEmpresa AS "
                    "INTEGER), S.{c}{scols}, 1 FROM {hp} S WHERE S.CODIGOPADRAO = :pPadrao AND NOT EXISTS "
                    "(SELECT 1 FROM {he} H WHERE H.CODIGOEMPRESA = :pEmpresa AND H.{c} = S.{c})",
                    fmt::arg("he", d.cabecalhoEmpresa), fmt::arg("hp", d.cabecalhoPadrao),
                    fmt::arg("c", d.codigo),
                    fmt::arg("cols", ListaAtualizarRegistrosEmpresa(d.colunasCabecalho, "")),
                    fmt::arg("scols", ListaAtualizarRegistrosEmpresa(d.colunasCabecalho, "S."))),
        {Variant(empresa), Variant(padrao)});
    // With 8 standard codes, of which the company holds 5 as copies and 1 as its own, 5 are
    // updated and 2 inserted, giving 7.
    return alteradas + novas;
}

// Standard lines on accounts of the company chart, for codes the company does not keep as its own, where the
// company lacks the line.
std::int64_t AtualizarLinhasRegistrosEmpresa(fw::Conexao& con, const RegistroAtualizarRegistrosEmpresa& d,
                                             int empresa, int padrao) {
    return con.ExecuteDirect(
        fmt::format("INSERT INTO {le} (CODIGOEMPRESA, {c}, SEQ{cols}) SELECT CAST(:pEmpresa AS INTEGER), "
                    "S.{c}, S.SEQ{scols} FROM {lp} S WHERE S.CODIGOPADRAO = :pPadrao AND EXISTS (SELECT 1 "
                    "FROM PLANOESPEC P WHERE P.CODIGOEMPRESA = :pEmpresa AND P.CONTACTB = S.CONTACTB) AND "
                    "NOT EXISTS (SELECT 1 FROM {he} H WHERE H.CODIGOEMPRESA = :pEmpresa AND H.{c} = S.{c} "
                    "AND (H.ORIGEMDADO IS NULL OR H.ORIGEMDADO NOT IN (0, 1))) AND NOT EXISTS (SELECT 1 "
                    "FROM {le} L WHERE L.CODIGOEMPRESA = :pEmpresa AND L.{c} = S.{c} AND L.SEQ = S.SEQ)",
                    fmt::arg("le", d.linhasEmpresa), fmt::arg("lp", d.linhasPadrao),
                    fmt::arg("he", d.cabecalhoEmpresa), fmt::arg("c", d.codigo),
                    fmt::arg("cols", ListaAtualizarRegistrosEmpresa(d.colunasLinha, "")),
                    fmt::arg("scols", ListaAtualizarRegistrosEmpresa(d.colunasLinha, "S."))),
        {Variant(empresa), Variant(padrao)});
}

// A standard template line whose debit and credit accounts (when given) are in the company chart.
constexpr const char* kLinhaValidaAtualizarRegistrosEmpresa =
    "(D.CONTACTBDEB IS NULL OR EXISTS (SELECT 1 FROM PLANOESPEC P WHERE P.CODIGOEMPRESA = :pEmpresa AND "
    "P.CONTACTB = D.CONTACTBDEB)) AND (D.CONTACTBCRED IS NULL OR EXISTS (SELECT 1 FROM PLANOESPEC P WHERE "
    "P.CODIGOEMPRESA = :pEmpresa AND P.CONTACTB = D.CONTACTBCRED))";

// Lists the lines that fail the account condition. That condition is built from IS NULL and
// EXISTS, which are never unknown, so NOT gives its exact complement: each standard line is either
// listed or copied. The debit account is named when it is lacking, otherwise the credit one; when
// both are lacking, only the debit appears.
constexpr const char* kSqlLinhasAusentesAtualizarRegistrosEmpresa =
    "SELECT D.CODIGOLCTOPROG, D.SEQUENCIA, CASE WHEN D.CONTACTBDEB IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
    "PLANOESPEC P WHERE P.CODIGOEMPRESA = :pEmpresa AND P.CONTACTB = D.CONTACTBDEB) THEN D.CONTACTBDEB ELSE "
    "D.CONTACTBCRED END FROM TABLCTOCTBPROGPADRAODET D WHERE D.CODIGOPADRAO = :pPadrao AND NOT ({}) ORDER BY "
    "D.CODIGOLCTOPROG, D.SEQUENCIA";

// Templates with at least one line, as the copy has always taken them.
constexpr const char* kSqlCabecalhosLctoProgAtualizarRegistrosEmpresa =
    "UPDATE TABLCTOCTBPROGESPEC AS H SET DESCRICAO = S.DESCRICAO FROM TABLCTOCTBPROGPADRAO S WHERE "
    "S.CODIGOPADRAO = :pPadrao AND S.CODIGOLCTOPROG = H.CODIGOLCTOPROG AND H.CODIGOEMPRESA = :pEmpresa AND "
    "EXISTS (SELECT 1 FROM TABLCTOCTBPROGPADRAODET D WHERE D.CODIGOPADRAO = S.CODIGOPADRAO AND "
    "D.CODIGOLCTOPROG = S.CODIGOLCTOPROG)";

// The test asks only that the template has a line, not that the line's accounts exist, so a header
// can arrive while all its lines are left out and listed.
constexpr const char* kSqlNovosLctoProgAtualizarRegistrosEmpresa =
    "INSERT INTO TABLCTOCTBPROGESPEC (CODIGOEMPRESA, CODIGOLCTOPROG, DESCRICAO) SELECT CAST(:pEmpresa AS "
    "INTEGER), S.CODIGOLCTOPROG, S.DESCRICAO FROM TABLCTOCTBPROGPADRAO S WHERE S.CODIGOPADRAO = :pPadrao AND "
    "EXISTS (SELECT 1 FROM TABLCTOCTBPROGPADRAODET D WHERE D.CODIGOPADRAO = S.CODIGOPADRAO AND "
    "D.CODIGOLCTOPROG = S.CODIGOLCTOPROG) AND NOT EXISTS (SELECT 1 FROM TABLCTOCTBPROGESPEC H WHERE "
    "H.CODIGOEMPRESA = :pEmpresa AND H.CODIGOLCTOPROG = S.CODIGOLCTOPROG)";

// The placeholder takes the account condition, which relies on the alias D. A company line whose
// standard counterpart fails it keeps its present contents.
constexpr const char* kSqlLinhasLctoProgAtualizarRegistrosEmpresa =
    "UPDATE TABLCTOCTBPROGESPECDET AS L SET TIPOCODIGOESTAB = D.TIPOCODIGOESTAB, CONTACTBDEB = "
    "D.CONTACTBDEB, "
    "CONTACTBCRED = D.CONTACTBCRED, CODIGOHISTCTB = D.CODIGOHISTCTB, COMPLHIST = D.COMPLHIST, VALORLCTOCTB = "
    "D.VALORLCTOCTB FROM TABLCTOCTBPROGPADRAODET D WHERE D.CODIGOPADRAO = :pPadrao AND L.CODIGOEMPRESA = "
    ":pEmpresa AND L.CODIGOLCTOPROG = D.CODIGOLCTOPROG AND L.SEQUENCIA = D.SEQUENCIA AND {}";

constexpr const char* kSqlNovasLinhasLctoProgAtualizarRegistrosEmpresa =
    "INSERT INTO TABLCTOCTBPROGESPECDET (CODIGOEMPRESA, CODIGOLCTOPROG, SEQUENCIA, TIPOCODIGOESTAB, "
    "CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB) SELECT CAST(:pEmpresa AS INTEGER), "
    "D.CODIGOLCTOPROG, D.SEQUENCIA, D.TIPOCODIGOESTAB, D.CONTACTBDEB, D.CONTACTBCRED, D.CODIGOHISTCTB, "
    "D.COMPLHIST, D.VALORLCTOCTB FROM TABLCTOCTBPROGPADRAODET D WHERE D.CODIGOPADRAO = :pPadrao AND {} AND "
    "NOT EXISTS (SELECT 1 FROM TABLCTOCTBPROGESPECDET L WHERE L.CODIGOEMPRESA = :pEmpresa AND "
    "L.CODIGOLCTOPROG = D.CODIGOLCTOPROG AND L.SEQUENCIA = D.SEQUENCIA)";

} // namespace

// Headers and lines are checked and run separately, each under its own message, so an error tells
// which half failed. A standard with headers but no lines still has its headers copied, and the
// copies' old lines are removed.
ResultadoRegistroEmpresa AtualizarRegistroPadraoEmpresa(fw::Conexao& con, RegistroPadraoEmpresa registro,
                                                        int empresa, int padrao) {
    const auto& d = DescricaoAtualizarRegistrosEmpresa(registro);
    ResultadoRegistroEmpresa r;
    ComMensagemAtualizarRegistrosEmpresa(d.erroCabecalho, [&] {
        if (TemLinhasAtualizarRegistrosEmpresa(con, d.cabecalhoPadrao, padrao))
            r.cabecalhos = AtualizarCabecalhosRegistrosEmpresa(con, d, empresa, padrao);
        return 0;
    });
    // Depends on the header step having removed the copies' lines; a line still present with the
    // same SEQ would be kept with its old contents.
    ComMensagemAtualizarRegistrosEmpresa(d.erroLinhas, [&] {
        if (TemLinhasAtualizarRegistrosEmpresa(con, d.linhasPadrao, padrao))
            r.linhas = AtualizarLinhasRegistrosEmpresa(con, d, empresa, padrao);
        return 0;
    });
    return r;
}

ResultadoRegistroEmpresa AtualizarLctoProgramadosEmpresa(fw::Conexao& con, int empresa, int padrao) {
    return ComMensagemAtualizarRegistrosEmpresa(msg::VornSErroAtualizarLctoProgPEspec, [&] {
        ResultadoRegistroEmpresa r;
        const auto ausentes = con.ExecuteQuery(
            fmt::format(kSqlLinhasAusentesAtualizarRegistrosEmpresa, kLinhaValidaAtualizarRegistrosEmpresa),
            {Variant(empresa), Variant(padrao)});
        // The message is only checked against its arguments at run time, so its placeholders must
        // fit two integers and a text. A mismatch throws and is reported under this register's
        // message.
        for (std::size_t i = 0; i < ausentes->RecordCount(); ++i)
            r.avisos.push_back(fmt::format(fmt::runtime(msg::VornSLctoProgContaAusente),
                                           ausentes->Valor(i, 0).AsInt(), ausentes->Valor(i, 1).AsInt(),
                                           ausentes->Valor(i, 2).AsString()));
        // No check for an empty standard is needed on this route: nothing is deleted, and the
        // statements then simply touch no rows.
        r.cabecalhos = con.ExecuteDirect(kSqlCabecalhosLctoProgAtualizarRegistrosEmpresa,
                                         {Variant(padrao), Variant(empresa)});
        r.cabecalhos += con.ExecuteDirect(kSqlNovosLctoProgAtualizarRegistrosEmpresa,
                                          {Variant(empresa), Variant(padrao)});
        r.linhas = con.ExecuteDirect(
            fmt::format(kSqlLinhasLctoProgAtualizarRegistrosEmpresa, kLinhaValidaAtualizarRegistrosEmpresa),
            {Variant(padrao), Variant(empresa)});
        // The insert comes after the update so that new lines are not matched again and counted
        // twice. If 4 valid lines exist and the company has 3 of them, the counts are 3 and 1.
        r.linhas += con.ExecuteDirect(fmt::format(kSqlNovasLinhasLctoProgAtualizarRegistrosEmpresa,
                                                  kLinhaValidaAtualizarRegistrosEmpresa),
                                      {Variant(empresa), Variant(padrao)});
        return r;
    });
}

} // namespace vorn
