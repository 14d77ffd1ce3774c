/*
 * Turns a filter into a list of a company's journal entries, each with the Q100 data it may
 * already have. The calls have a fixed order: Inicializar keeps the parameters,
 * CarregarLancamentos builds the query and opens a cursor, and CarregarListaDados reads that
 * cursor to its end and closes it. The cursor is the state handed from one step to the next, so
 * one load serves one list. Values are collected beside the SQL text as conditions are added, and
 * both must grow in the same order.
 */
#include "core/rural_cash_book/GerarLancamentosQ100CarregarDados.h"

#include "framework/accounting/FiltrosConta.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"

#include <string>

namespace vorn {
namespace {

// The history, the chart configuration and its person group are joined from the left: an entry without
// history, or of a company whose chart names no person group (no participant suggested), is listed, not
// left out.
constexpr const char* kSqlLancamentosQ100 =
    "SELECT L.CODIGOEMPRESA, L.CODIGOESTAB, L.CHAVELCTOCTB, L.DATALCTOCTB, L.CONTACTBDEB, L.CONTACTBCRED, "
    "L.VALORLCTOCTB, L.CODIGOHISTCTB, H.DESCRHISTCTB, L.COMPLHIST, L.CODIGOORIGLCTOCTB, Q.CHAVELCTOCTB AS "
    "CHAVEQ100, Q.CODIGOIMOVEL, I.NOMEIMOVEL, Q.ORIGEMRECURSO, Q.CODIGOCONTABANCARIA, Q.TIPODOCUMENTO, "
    "Q.TIPOLANCAMENTO, Q.CODIGOPESSOA, CFG.CODIGOGRUPESSOA, G.INTCONTACLIINI, G.INTCONTACLIFIM, "
    "G.INTCONTAFORINI, G.INTCONTAFORFIM, {CONCAT({CONCAT(E.NOMEESTAB, '-')}, E.APELIDOESTAB)} AS RAZAOSOCIAL "
    "FROM LCTOCTB L "
    "LEFT JOIN LCTOCTBQ100 Q ON L.CODIGOEMPRESA = Q.CODIGOEMPRESA AND L.CHAVELCTOCTB = Q.CHAVELCTOCTB "
    "LEFT JOIN HISTORICOCTB H ON L.CODIGOHISTCTB = H.CODIGOHISTCTB "
    "LEFT JOIN IMOVEL I ON I.CODIGOIMOVEL = Q.CODIGOIMOVEL "
    "LEFT JOIN CFGPLANOESPEC CFG ON CFG.CODIGOEMPRESA = L.CODIGOEMPRESA "
    "LEFT JOIN GRUPESSOA G ON G.CODIGOGRUPESSOA = CFG.CODIGOGRUPESSOA "
    "JOIN ESTAB E ON L.CODIGOEMPRESA = E.CODIGOEMPRESA AND L.CODIGOESTAB = E.CODIGOESTAB "
    "WHERE L.CODIGOEMPRESA = :pCodigoEmpresa AND L.DATALCTOCTB BETWEEN :pDataInicio AND :pDataFim";

// A text without a leading number, or one beyond 64 bits, makes stoll throw; the user then gets an
// error naming the field.
std::int64_t NumeroParamQ100(const std::string& texto, const char* nome) {
    try {
        return std::stoll(fw::Trim(texto));
    } catch (const std::exception&) {
        throw fw::ENError(std::string("Informe um número em ") + nome + ".");
    }
}

} // namespace

// Only the address is kept, so the parameters must live until CarregarLancamentos has run.
TnCarregarDadosLancamentosQ100& TnCarregarDadosLancamentosQ100::Inicializar(const TParamGerarQ100& params) {
    params_ = &params;
    return *this;
}

// Needs Inicializar first, as the parameters are read through its pointer. An empty or blank
// filter adds no condition, and both dates are included in the period.
TnCarregarDadosLancamentosQ100& TnCarregarDadosLancamentosQ100::CarregarLancamentos() {
    const auto& p = *params_;
    std::string sql = kSqlLancamentosQ100;
    // Bound in the order the text names them.
    fw::Valores valores{fw::Variant(p.CodigoEmpresa), fw::Variant(p.DataInicial), fw::Variant(p.DataFinal)};
    // valores is passed along so the filter can add its own values right after the three above,
    // matching the place of its text in the query.
    if (!fw::Trim(p.CodigoEstab).empty())
        sql += fw::FiltroIntervaloVinculado("L.CODIGOESTAB", p.CodigoEstab, valores);
    // The selection is first resolved to analytic accounts and then tested against both the debit
    // and the credit side. This filter is not handed valores, so the binding order passes it by.
    if (!fw::Trim(p.ContaCtb).empty())
        sql += fw::FiltroContaCrediteDebiteCtb(
            "L.CONTACTBDEB", "L.CONTACTBCRED",
            fw::PegarContasAnaliticas(con_, static_cast<int>(p.CodigoEmpresa), p.ContaCtb), 0, true);
    // An exact match: once a history is chosen, entries without one drop out, though the left join
    // would have listed them.
    if (!fw::Trim(p.CodigoHistCtb).empty()) {
        sql += " AND L.CODIGOHISTCTB = :pCodigoHistCtb";
        valores.emplace_back(NumeroParamQ100(p.CodigoHistCtb, "Histórico"));
    }
    if (!fw::Trim(p.CodigoOrigLctoCtb).empty()) {
        sql += " AND L.CODIGOORIGLCTOCTB = :pCodigoOrigLctoCtb";
        valores.emplace_back(fw::Trim(p.CodigoOrigLctoCtb));
    }
    if (!fw::Trim(p.ChaveLctoCtb).empty())
        sql += fw::FiltroIntervaloVinculado("L.CHAVELCTOCTB", p.ChaveLctoCtb, valores);
    if (!fw::Trim(p.CodigoUsuario).empty()) {
        sql += " AND L.CODIGOUSUARIO = :pCodigoUsuario";
        valores.emplace_back(NumeroParamQ100(p.CodigoUsuario, "Usuário"));
    }
    // The order by key is what makes the end of the map the right insertion hint in
    // CarregarListaDados.
    sql += " ORDER BY L.CODIGOEMPRESA, L.CHAVELCTOCTB";
    cmd_ = fw::ExecutarSQLCursor(con_, sql, valores);
    return *this;
}

// Streams the rows into the list in the query's column order: a period may hold hundreds of thousands of
// entries, which are not held twice.
ListaDadosQ100 TnCarregarDadosLancamentosQ100::CarregarListaDados() {
    ListaDadosQ100 lista;
    // Without an open cursor the list is empty; this also holds for a second call, since the first
    // one releases the cursor.
    if (!cmd_) return lista;
    auto& c = *cmd_;
    // The left joins leave nulls where there is no match. They become 0 or an empty text, and this
    // is how CHAVEQ100 comes to be 0 for an entry without a Q100 row.
    const auto inteiro = [&c](std::size_t i) { return c.IsNull(i) ? std::int64_t{0} : c.GetInt64(i); };
    const auto texto = [&c](std::size_t i) { return c.IsNull(i) ? std::string() : c.GetTexto(i); };
    while (c.Proximo()) {
        // The numbers are positions in the SELECT. Position 10, the entry's origin code, is not
        // kept, hence the step from 9 to 11; a column added in the middle shifts all that follow.
        TDadosQ100 d{.CODIGOEMPRESA = inteiro(0),
                     .CODIGOESTAB = inteiro(1),
                     .CHAVELCTOCTB = inteiro(2),
                     .DATALCTOCTB = c.IsNull(3) ? fw::Data{} : c.Valor(3).AsData(),
                     .CONTACTBDEB = inteiro(4),
                     .CONTACTBCRED = inteiro(5),
                     .VALORLCTOCTB = c.IsNull(6) ? fw::Decimal{} : c.GetDecimal(6),
                     .CODIGOHISTCTB = inteiro(7),
                     .DESCRHISTCTB = texto(8),
                     .COMPLHIST = texto(9),
                     .CHAVEQ100 = inteiro(11),
                     .CODIGOIMOVEL = inteiro(12),
                     .NOMEIMOVEL = texto(13),
                     .ORIGEMRECURSO = texto(14),
                     .CODIGOCONTABANCARIA = c.IsNull(15) ? std::string() : c.Valor(15).AsString(),
                     .TIPODOCUMENTO = inteiro(16),
                     .TIPOLANCAMENTO = inteiro(17),
                     .CODIGOPESSOA = inteiro(18),
                     .CODIGOGRUPESSOA = inteiro(19),
                     .INTCONTACLIINI = inteiro(20),
                     .INTCONTACLIFIM = inteiro(21),
                     .INTCONTAFORINI = inteiro(22),
                     .INTCONTAFORFIM = inteiro(23),
                     .RAZAOSOCIAL = texto(24)};
        // The rows come by key: each goes at the end of the list.
        const auto chave = d.CHAVELCTOCTB;
        // With ascending keys the hint makes each insertion constant in time. Should a join repeat
        // a key, the later row replaces the earlier one.
        lista.insert_or_assign(lista.end(), chave, std::move(d));
    }
    // c refers to the object cmd_ owns, so it is closed before the reset and not used after it.
    c.Fechar();
    cmd_.reset();
    return lista;
}

} // namespace vorn
