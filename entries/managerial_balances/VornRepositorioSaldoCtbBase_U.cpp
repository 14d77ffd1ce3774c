/*
 * Turns balance parameters into SQL conditions and in-memory data sets of debit and credit sums,
 * and builds the list of accounts to report. CriarMovSaldoCtbAnterior and CriarMovSaldoCtbAtual
 * take their statement from a concrete repository and open it; when an origin filter applies and a
 * probe finds entries for it, they open a second statement and subtract its rows through Subtrair.
 * The static GetFiltro builders return a piece starting with "and" or an empty string, so they can
 * be appended to a where clause that already holds a condition. CriarPlanoEspec stands apart: it
 * reads the chart and writes a flag back into the parameters.
 */
#include "entries/managerial_balances/VornRepositorioSaldoCtbBase_U.h"

#include "framework/accounting/FiltrosConta.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

#include <set>
#include <vector>

namespace vorn {

namespace {

// Cash accounts: the counterpart of the cash-counterpart filters.
// The cash accounts a counterpart filter looks for.
constexpr const char* kClassifCaixaSQL = "'%1.1.01%'";

// Normal entries plus the corporate or the fiscal ones.
const char* TiposLancamentoSQL(const TnParansSaldoCtb& p) {
    // Every kind of balance other than Fiscal takes the LN and LS pair.
    return p.TipoSaldoCtb == TnTipoSaldoCtb::Fiscal ? "('LN', 'LF')" : "('LN', 'LS')";
}

constexpr const char* kErroPlano = "Problema durante a criação da estrutura do Plano de Contas!";

// Own side and counterpart side of an account column: CONTACTBDEB is the debit side, CONTACTBCRED the
// credit side; a stored-balance CONTACTB takes the side the flags ask for.
struct Lados {
    std::string proprio;
    std::string contraPartida;
};

// Drops a table alias and ignores case before comparing, so "L.ContactbDeb" is read as
// CONTACTBDEB. The names returned carry no alias; the callers put their own in front.
Lados LadosDaColuna(const TnParansSaldoCtb& p, const std::string& coluna) {
    const auto ponto = coluna.rfind('.');
    const auto nome = fw::MaiusculaASCII(ponto == std::string::npos ? coluna : coluna.substr(ponto + 1));
    if (nome == "CONTACTBDEB") return {"CONTACTBDEB", "CONTACTBCRED"};
    if (nome == "CONTACTBCRED") return {"CONTACTBCRED", "CONTACTBDEB"};
    // Reached only for a column that names no side, such as the CONTACTB of a stored balance.
    // Without the debit flag the credit side is the own side.
    if (p.ContraPartidaCtbDeb) return {"CONTACTBDEB", "CONTACTBCRED"};
    return {"CONTACTBCRED", "CONTACTBDEB"};
}

// The order of these columns is a contract: PreencherPlanoEspec reads them by position and copies
// them one for one into the fields of kCamposPlano. With a language code the translated
// description is used, and coalesce falls back to the chart's own when no translation exists.
std::string ColunasPlano(const TnParansSaldoCtb& p) {
    std::string sql = "select P.CONTACTB, P.TIPOCONTA, P.CLASSIFCONTA, ";
    if (p.CodigoIdioma != 0)
        sql += "coalesce( (select I.DESCRCONTA from PLANOESPECIDIOMA I  where I.CODIGOEMPRESA = " +
               TVornRepositorioSaldoCtbBase::LitEmpresa(p) +
               " and I.CONTACTB = P.CONTACTB  and I.CODIGOIDIOMA = " +
               fw::ValorParaSQL(fw::Variant(p.CodigoIdioma)) + " ), P.DESCRCONTA) DESCRCONTA, ";
    else
        sql += "P.DESCRCONTA, ";
    return sql + "P.TIPOCONTACALC, P.TIPOCOTACAO, P.APELIDOCONTA  from PLANOESPEC P ";
}

// Selects the accounts whose classification matches a pattern. The caller binds the pattern first
// and then the account type to leave out, where a value that no account has leaves nothing out.
std::string SqlPlanoEspecSub(const TnParansSaldoCtb& p) {
    return ColunasPlano(p) + "where P.CODIGOEMPRESA = " + TVornRepositorioSaldoCtbBase::LitEmpresa(p) +
           " and P.CLASSIFCONTA like(:pClassifConta) and P.TIPOCONTA <> :pTipoConta  and "
           "P.TIPOCONTROLECONTABIL in " +
           TiposLancamentoSQL(p);
}

// With both filters set, an account that meets either one is taken. The brackets hold the "or"
// together: "and" binds tighter in SQL, so without them the classification test would also let in
// accounts of other companies.
std::string CondicaoContas(const TnParansSaldoCtb& p) {
    const bool conta = !p.ContaCtb.empty(), classif = !p.ClassifConta.empty();
    if (conta && classif)
        return " and (" + fw::FilterInterval("P.CONTACTB", p.ContaCtb, fw::TipoFiltro::Numerico) + " or " +
               fw::FilterInterval("P.CLASSIFCONTA", p.ClassifConta, fw::TipoFiltro::Texto) + ")";
    if (conta) return fw::FilterInterval("P.CONTACTB", p.ContaCtb, fw::TipoFiltro::Numerico, true);
    if (classif) return fw::FilterInterval("P.CLASSIFCONTA", p.ClassifConta, fw::TipoFiltro::Texto, true);
    return {};
}

// Same order as the select list of ColunasPlano; a column added to one must be added to the other
// at the same place.
const std::vector<std::pair<const char*, fw::TipoCampo>> kCamposPlano{
    {"CONTACTB", fw::TipoCampo::Largeint},      {"TIPOCONTA", fw::TipoCampo::Smallint},
    {"CLASSIFCONTA", fw::TipoCampo::String},    {"DESCRCONTA", fw::TipoCampo::String},
    {"TIPOCONTACALC", fw::TipoCampo::Smallint}, {"TIPOCOTACAO", fw::TipoCampo::Smallint},
    {"APELIDOCONTA", fw::TipoCampo::String}};

// A null amount counts as zero, which also covers the unset amounts of a row Subtrair has just
// appended.
fw::Decimal ValorOuZeroRepositorioSaldoCtbBase(const fw::TnField& f) {
    return f.IsNull() ? fw::Decimal{} : f.AsDecimal();
}

} // namespace

std::string TVornRepositorioSaldoCtbBase::Lit(fw::Data data) {
    return fw::ValorParaSQL(fw::Variant(data));
}

std::string TVornRepositorioSaldoCtbBase::LitEmpresa(const TnParansSaldoCtb& p) {
    return fw::ValorParaSQL(fw::Variant(p.CodigoEmpresa), fw::TipoCampo::Smallint);
}

std::string TVornRepositorioSaldoCtbBase::GetFiltroTipoLancamento(const TnParansSaldoCtb& p,
                                                                  const std::string& prefixo) {
    return " and " + prefixo + "TIPOLANCAMENTO in " + TiposLancamentoSQL(p) + " ";
}

std::string TVornRepositorioSaldoCtbBase::GetFiltroEstabInclusion(const TnParansSaldoCtb& p,
                                                                  const std::string& prefixo) {
    if (p.CodigoEstab.empty()) return {};
    return fw::FilterInterval(prefixo + "CODIGOESTAB", p.CodigoEstab, fw::TipoFiltro::Numerico, true);
}

std::string TVornRepositorioSaldoCtbBase::GetFiltroContaCtbInclusion(const TnParansSaldoCtb& p,
                                                                     const std::string& coluna) {
    if (p.ContaCtbInclusion.empty()) return {};
    return fw::FilterInterval(coluna, p.ContaCtbInclusion, fw::TipoFiltro::Numerico, true);
}

std::string TVornRepositorioSaldoCtbBase::GetFiltroHistoricoInclusion(const TnParansSaldoCtb& p,
                                                                      const std::string& prefixo) {
    if (!p.TemFiltroHistorico()) return {};
    return fw::FilterInterval(prefixo + "CODIGOHISTCTB", p.CodigoHistCtb, fw::TipoFiltro::Numerico, true);
}

std::string TVornRepositorioSaldoCtbBase::GetFiltroDataImplSaldoCtb(const TnParansSaldoCtb& p,
                                                                    const std::string& coluna) {
    if (p.DataImplSaldoCtb.IsNull()) return {};
    // The comparison is strict, so a row dated on the day itself stays out.
    return " and " + coluna + " > " + Lit(p.DataImplSaldoCtb) + " ";
}

// An explicit list wins over the user's filter; a list of blanks alone counts as no list.
bool TVornRepositorioSaldoCtbBase::UsaFiltroLctoCtbUsuario(const TnParansSaldoCtb& p) {
    return fw::Trim(p.FiltroLctoAtivo).empty() && p.FiltroLctoCtbUsuario.has_value();
}

bool TVornRepositorioSaldoCtbBase::AplicarFiltroOrigem(const TnParansSaldoCtb& p) {
    if (!p.ConsiderarFiltroLctoCtb) return false;
    // A user filter without origins leaves nothing out.
    return !fw::Trim(p.FiltroLctoAtivo).empty() ||
           (UsaFiltroLctoCtbUsuario(p) && !p.FiltroLctoCtbUsuario->origens.empty());
}

// Codes of the user's filter are returned as stored, while an explicit list is split, trimmed and
// rid of blanks: "A; ;B" gives A and B.
std::vector<std::string> TVornRepositorioSaldoCtbBase::GetOrigensFiltro(const TnParansSaldoCtb& p) {
    if (UsaFiltroLctoCtbUsuario(p)) return p.FiltroLctoCtbUsuario->origens;
    std::vector<std::string> origens;
    for (const auto& o : fw::StrToStrArray(p.FiltroLctoAtivo, ";"))
        if (auto t = fw::Trim(o); !t.empty()) origens.push_back(std::move(t));
    return origens;
}

std::string TVornRepositorioSaldoCtbBase::GetJanelaFiltroOrigem(const TnParansSaldoCtb& p,
                                                                const std::string& coluna) {
    if (!UsaFiltroLctoCtbUsuario(p))
        return " and " + coluna + " between " + Lit(p.DataInicial) + " and " + Lit(p.DataFinal);
    // The user's filter has its own window; a date it lacks leaves that end open.
    const auto& f = *p.FiltroLctoCtbUsuario;
    // With both dates null this stays empty, and the filter then has no date limit of its own.
    std::string janela;
    if (!f.dataInicial.IsNull()) janela += " and " + coluna + " >= " + Lit(f.dataInicial);
    if (!f.dataFinal.IsNull()) janela += " and " + coluna + " <= " + Lit(f.dataFinal);
    return janela;
}

// Joins the filter's window to its list of origins. The prefix is a table alias with its dot, or
// empty for a statement without aliases.
std::string TVornRepositorioSaldoCtbBase::GetFiltroOrigemLctoCtb(const TnParansSaldoCtb& p,
                                                                 const std::string& prefixo) {
    std::string origens;
    if (UsaFiltroLctoCtbUsuario(p)) {
        std::vector<fw::Variant> codigos;
        for (const auto& o : p.FiltroLctoCtbUsuario->origens)
            codigos.emplace_back(o);
        if (!codigos.empty())
            origens = fw::CriarFiltroIn(prefixo + "CODIGOORIGLCTOCTB", codigos, fw::TipoCampo::String, true);
    } else {
        origens =
            fw::FilterInterval(prefixo + "CODIGOORIGLCTOCTB", p.FiltroLctoAtivo, fw::TipoFiltro::Texto, true);
    }
    // No origin named: nothing is filtered (an empty list must not select every entry of the window).
    if (origens.empty()) return " and 1=0 ";
    return GetJanelaFiltroOrigem(p, prefixo + "DATALCTOCTB") + origens + " ";
}

std::string TVornRepositorioSaldoCtbBase::GetFiltroContaContraPartida(const TnParansSaldoCtb& p,
                                                                      const std::string& colunaConta,
                                                                      const std::string& colunaData,
                                                                      TnTipoFiltroData tipo) {
    if (!p.TemContraPartida()) return {};
    const auto lados = LadosDaColuna(p, colunaConta);
    // For a DataInicial of 15 March the cases below give: tfdAtual from 15 March to DataFinal,
    // tfdReduzirOrigem before 15 March, tfdAnterior 1 to 14 March, tfdAnteriorInicioMes before 1
    // March. When DataInicial is the first of a month, the tfdAnterior range ends before it starts
    // and matches nothing.
    const auto inicioMes = p.DataInicial.PrimeiroDiaMes();
    std::string janela;
    switch (tipo) {
    case TnTipoFiltroData::tfdAtual:
        janela = " and LC.DATALCTOCTB between " + Lit(p.DataInicial) + " and " + Lit(p.DataFinal);
        break;
    case TnTipoFiltroData::tfdReduzirOrigem:
        janela = " and LC.DATALCTOCTB < " + Lit(p.DataInicial);
        break;
    case TnTipoFiltroData::tfdAnterior:
        janela = " and LC.DATALCTOCTB between " + Lit(inicioMes) + " and " + Lit(p.DataInicial.AddDias(-1));
        break;
    case TnTipoFiltroData::tfdAnteriorInicioMes:
        janela = " and LC.DATALCTOCTB < " + Lit(inicioMes);
        break;
    }
    // The inner query is tied to the outer row by account and by day. Without the day, one cash
    // entry anywhere in the window would let through every stored balance of that account.
    return " and EXISTS (select 1 from LCTOCTB LC join PLANOESPEC P on P.CODIGOEMPRESA=LC.CODIGOEMPRESA and "
           "P.CONTACTB=LC." +
           lados.contraPartida + " where upper(P.CLASSIFCONTA) like upper(" + kClassifCaixaSQL + ") and LC." +
           lados.proprio + " = " + colunaConta + " and LC.CODIGOEMPRESA = " + LitEmpresa(p) + janela +
           " and LC.DATALCTOCTB = " + colunaData + " )";
}

std::string TVornRepositorioSaldoCtbBase::GetJoinContraPartida(const TnParansSaldoCtb& p,
                                                               const std::string& colunaConta) {
    if (!p.TemContraPartida()) return {};
    const auto lados = LadosDaColuna(p, colunaConta);
    // Being an inner join, it drops each entry whose opposite account is not a cash account, so no
    // further condition is needed in the where clause.
    return "join PLANOESPEC PE on PE.CODIGOEMPRESA = L.CODIGOEMPRESA and PE.CONTACTB = L." +
           lados.contraPartida + " and upper(PE.CLASSIFCONTA) like upper(" + kClassifCaixaSQL + ") ";
}

std::unique_ptr<fw::TnClientDataSet> TVornRepositorioSaldoCtbBase::Abrir(const std::string& sql) const {
    auto ds = std::make_unique<fw::TnClientDataSet>();
    ds->Abrir(con_, sql);
    // The reductions edit these rows in memory and nothing is sent back to the database, so a
    // change log would only take up space.
    ds->LogChanges(false);
    return ds;
}

std::unique_ptr<fw::TnClientDataSet>
TVornRepositorioSaldoCtbBase::CriarMovSaldoCtbAnterior(const TnParansSaldoCtb& p) {
    // The argument false asks for the total with all origins in it. The filtered origins are taken
    // off afterwards, which is why the reduction must return the same key columns.
    auto ds = Abrir(p.TemFiltroHistorico() ? GetSqlSaldoCtbAnteriorOri(p, false) : GetSqlSaldoCtbAnterior(p));
    if (AplicarFiltroOrigem(p) && TemLctoDaOrigemFiltrada(p, true)) ReduzirLctoCtbAnteriorOri(*ds, p);
    return ds;
}

std::unique_ptr<fw::TnClientDataSet>
TVornRepositorioSaldoCtbBase::CriarMovSaldoCtbAtual(const TnParansSaldoCtb& p) {
    auto ds = Abrir(p.TemFiltroHistorico() ? GetSqlLctoCtbAtualOri(p, false) : GetSqlSaldoCtbAtual(p));
    if (AplicarFiltroOrigem(p) && TemLctoDaOrigemFiltrada(p, false)) ReduzirLctoCtbAtualOri(*ds, p);
    return ds;
}

// Asks for a single row, as only its existence matters. The dates of the run and the window of the
// filter both apply: with a user filter starting on 10 January and a DataInicial of 1 March, the
// previous balance is probed from 10 January to the end of February.
bool TVornRepositorioSaldoCtbBase::TemLctoDaOrigemFiltrada(const TnParansSaldoCtb& p, bool anterior) const {
    const auto datas = anterior
                           ? " and L.DATALCTOCTB < " + Lit(p.DataInicial)
                           : " and L.DATALCTOCTB between " + Lit(p.DataInicial) + " and " + Lit(p.DataFinal);
    return con_.ExecuteQuery("select 1 from LCTOCTB L where L.CODIGOEMPRESA = " + LitEmpresa(p) + datas +
                             GetFiltroOrigemLctoCtb(p, "L.") + " limit 1")
               ->RecordCount() != 0;
}

// The key must name the columns both statements group by. Leaving out CODIGOESTAB when
// establishments are listed would take the amounts of one establishment off the row of another.
void TVornRepositorioSaldoCtbBase::ReduzirLctoCtbAnteriorOri(fw::TnClientDataSet& ds,
                                                             const TnParansSaldoCtb& p) {
    auto reducao = Abrir(GetSqlReduzirOrigemSaldoAnterior(p));
    Subtrair(ds, *reducao, p.RelacionarFilial ? "CONTACTB;CODIGOESTAB" : "CONTACTB");
}

void TVornRepositorioSaldoCtbBase::ReduzirLctoCtbAtualOri(fw::TnClientDataSet& ds,
                                                          const TnParansSaldoCtb& p) {
    // The argument true restricts the same statement to the filtered origins, so its rows have the
    // shape of those being reduced.
    auto reducao = Abrir(GetSqlLctoCtbAtualOri(p, true));
    // A period totalled without its days has no DATASALDO.
    std::string chave = p.RelacionarFilial ? "CONTACTB;CODIGOESTAB" : "CONTACTB";
    if (ds.FindField("DATASALDO")) chave += ";DATASALDO";
    Subtrair(ds, *reducao, chave);
}

// For each row of the reduction, finds the target row with the same key and takes the amounts off.
// A target of 100 less 30 leaves 70; with no target row, one is appended with -30, so the sum over
// all rows still comes out right.
void TVornRepositorioSaldoCtbBase::Subtrair(fw::TnClientDataSet& alvo, fw::TnClientDataSet& reducao,
                                            const std::string& chave) {
    const auto campos = fw::StrToStrArray(chave, ";");
    // FindKey searches on the current index, so the index must be set first and the key values
    // collected in the same field order.
    alvo.SetIndexFieldNames(chave);
    for (reducao.First(); !reducao.Eof(); reducao.Next()) {
        std::vector<fw::Variant> valores;
        for (const auto& c : campos)
            valores.push_back(reducao.FieldByName(c).Value());
        if (alvo.FindKey(valores)) {
            alvo.Edit();
        } else {
            alvo.Append();
            for (std::size_t i = 0; i < campos.size(); ++i)
                alvo.FieldByName(campos[i]).SetValue(valores[i]);
        }
        // Both amounts are handled alike, whether the row was found or appended. Neither is part
        // of the key, so posting does not move the row within the index.
        for (const char* campo : {"VALORDEB", "VALORCRED"}) {
            auto& f = alvo.FieldByName(campo);
            f.SetValue(fw::Variant(ValorOuZeroRepositorioSaldoCtbBase(f) -
                                   ValorOuZeroRepositorioSaldoCtbBase(reducao.FieldByName(campo))));
        }
        alvo.Post();
    }
    // Removes the working index, so the caller does not inherit it.
    alvo.SetIndexFieldNames("");
}

// Creating the fields and filling the rows share one try block, so a failed query is reported with
// the same text as a failed structure.
std::unique_ptr<fw::TnClientDataSet> TVornRepositorioSaldoCtbBase::CriarPlanoEspec(TnParansSaldoCtb& p) {
    auto plano = std::make_unique<fw::TnClientDataSet>("curPlanoEspec");
    try {
        for (const auto& [nome, tipo] : kCamposPlano)
            plano->AddField(nome, tipo, tipo == fw::TipoCampo::String ? 50 : 0);
        plano->CreateDataSet();
        plano->LogChanges(false);
        PreencherPlanoEspec(p, *plano);
    } catch (const std::exception& e) {
        throw fw::ENError(fmt::format("{}\r\nMensagem Original: {}", kErroPlano, e.what()));
    }
    plano->SetIndexFieldNames("CONTACTB");
    return plano;
}

// Without an account filter the whole chart of the company is read in one statement. With one,
// each synthetic account found is also expanded into the accounts below it, at the cost of one
// more query for each.
void TVornRepositorioSaldoCtbBase::PreencherPlanoEspec(TnParansSaldoCtb& p, fw::TnClientDataSet& plano) {
    std::string sql = ColunasPlano(p) + " where P.CODIGOEMPRESA = " + LitEmpresa(p) + CondicaoContas(p);
    if (p.ConsiderarEntraBalanco) {
        const auto balanco = fw::MontarFiltroContaBalanco(con_, p.CodigoEmpresa, "P.CONTACTB");
        if (!balanco.empty()) sql += " and " + balanco;
    }
    sql += " ORDER BY P.CONTACTB";

    // The flag for calculated accounts is raised only under an account filter; an unfiltered run
    // leaves it false whatever the chart holds.
    const bool filtrado = !p.ContaCtb.empty() || !p.ClassifConta.empty();
    bool temCalculada = false;
    std::set<std::int64_t> presentes;
    const auto acrescentar = [&](const fw::RowSet& rs, std::size_t i) {
        if (filtrado && !rs.Valor(i, 4).IsNull() && rs.Valor(i, 4).AsInt() == 2) temCalculada = true;
        // An account can arrive more than once. If the filter picks the synthetic accounts 1 and
        // 1.1, an account 1.1.01 comes from both expansions; the first arrival is kept and the
        // rest are ignored.
        if (!presentes.insert(rs.Valor(i, 0).AsInt64()).second) return;
        plano.Append();
        for (std::size_t c = 0; c < kCamposPlano.size(); ++c)
            plano.Fields()[c].SetValue(rs.Valor(i, c));
        plano.Post();
    };

    const auto principal = con_.ExecuteQuery(sql);
    std::unique_ptr<fw::RowSet> subordinadas;
    for (std::size_t i = 0; i < principal->RecordCount(); ++i) {
        // Type 1 is a synthetic account and type 2 an analytic one. Synthetic accounts are listed
        // only when they are to be totalled, but one left out of the list can still raise the flag
        // below.
        const int tipo = principal->Valor(i, 1).AsInt();
        if (tipo == 2 || (tipo == 1 && p.TotalizarSintetica))
            acrescentar(*principal, i);
        else if (filtrado && !principal->Valor(i, 4).IsNull() && principal->Valor(i, 4).AsInt() == 2)
            temCalculada = true;
        // An unfiltered run has already read every account, so there is nothing to expand.
        if (tipo != 1 || !filtrado) continue;
        // A classification of 1.1 becomes the pattern "1.1%", which finds 1.1 itself and 1.1.01.
        // The second value is the type to exclude: 1 leaves out the synthetic accounts, 0 matches
        // neither type and keeps them all, and the account already listed is then dropped as a
        // duplicate.
        subordinadas =
            con_.ExecuteQuery(SqlPlanoEspecSub(p), {fw::Variant(principal->Valor(i, 2).AsString() + "%"),
                                                    fw::Variant(p.TotalizarSintetica ? 0 : 1)});
        for (std::size_t s = 0; s < subordinadas->RecordCount(); ++s)
            acrescentar(*subordinadas, s);
    }
    // Written on every successful run, so a value left from an earlier use of the same parameters
    // does not survive.
    p.PossuiContaCalculada = temCalculada;
}

} // namespace vorn
