/*
 * Builds the ledger of a company's accounts for a period and sends it line by line to a
 * destination. A run reads the natures, the accounts and their previous balances, then walks a
 * statement in which an entry appears once under its debit account and once under its credit
 * account. On SQLite the statement is run again for each account; elsewhere one statement covers
 * all accounts and is walked in step with the account list, so both must have the same order. The
 * running balance, nature and mask belong to the current account and are reset as each one starts.
 */
#include "entry_views/ledger_processes/RazaoContaCtb.h"

#include "entries/managerial_balances/VornRepositorioSaldoCtbMoedaFuncional_U.h"
#include "entries/managerial_balances/VornRepositorioSaldoCtb_U.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"
#include "framework/base/Erros.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/ConexaoSQLite.h"
#include "framework/db/Filtros.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/OrdemTexto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/siblings/ControleCotacao.h"
#include "framework/siblings/TnApelidoEstab.h"

#include <fmt/format.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vorn {
namespace {

// One analytic account to list, with its description already in the requested language.
struct ContaRazaoCtb {
    std::int64_t conta = 0;
    std::string classif;
    std::string descr;
    std::string apelido;
};

// Both sides are kept apart until SaldoNatureza knows the account's nature and which one is
// subtracted.
struct DebCredRazaoCtb {
    fw::Decimal deb;
    fw::Decimal cred;
};

// Columns of the entry statement, in select order.
enum ColunaLctoRazaoCtb : std::size_t {
    // These positions index the outer select of SqlLancamentos. A column added or moved there must
    // be moved here as well, or values are read from the wrong column.
    kRazConta,
    kRazClassif,
    kRazChave,
    kRazEstab,
    kRazData,
    kRazNumeroDcto,
    kRazOrigem,
    kRazValor,
    kRazOrigLcto,
    kRazHist,
    kRazCompl,
    kRazUsuario,
    kRazContraPartida,
    kRazCodigoPart,
    kRazDescrPart,
    kRazOrigemOrd,
};

// The user's filter applies when it names origins: one without leaves nothing out.
bool FiltroAtivoRazaoCtb(const ParametrosRazaoCtb& p) {
    return p.FiltroLctoCtbAtivo.has_value() && !p.FiltroLctoCtbAtivo->origens.empty();
}

std::string TipoLancamentoRazaoCtb(TnTipoSaldoCtb tipo) {
    // 'LN' entries count for both balance types; 'LF' joins them for the fiscal one and 'LS' for
    // any other.
    return tipo == TnTipoSaldoCtb::Fiscal ? "('LN', 'LF')" : "('LN', 'LS')";
}

// The analytic accounts to list, on the chart alias given: all of them, or those named in the account text
// and those under a synthetic account named there.
std::string CondicaoContasRazaoCtb(const ParametrosRazaoCtb& p, const std::string& alias) {
    // Used both for the account list and for the entry statement. If the two covered different
    // accounts, the walk in Executar would meet sides with no account to take them.
    std::string cond = fmt::format(" and {0}.TIPOCONTA = 2 and {0}.TIPOCONTROLECONTABIL in {1}", alias,
                                   TipoLancamentoRazaoCtb(p.TipoSaldoCtb));
    if (p.ContaCtb.empty()) return cond;
    return cond + fmt::format(" and ({1} or exists (select 1 from PLANOESPEC S where S.CODIGOEMPRESA = "
                              "{0}.CODIGOEMPRESA and S.TIPOCONTA = 1 and {2} and {0}.CLASSIFCONTA like "
                              "{{CONCAT(S.CLASSIFCONTA, '%')}}))",
                              alias, fw::FilterInterval(alias + ".CONTACTB", p.ContaCtb),
                              fw::FilterInterval("S.CONTACTB", p.ContaCtb));
}

std::vector<ContaRazaoCtb> LerContasRazaoCtb(fw::Conexao& con, const ParametrosRazaoCtb& p) {
    // With a language chosen, an account lacking a translation falls back to the chart's own
    // description.
    const std::string descr =
        p.CodigoIdioma != 0 ? "coalesce((select I.DESCRCONTA from PLANOESPECIDIOMA I where I.CODIGOEMPRESA = "
                              "P.CODIGOEMPRESA and I.CONTACTB = P.CONTACTB and I.CODIGOIDIOMA = :pIdioma), "
                              "P.DESCRCONTA)"
                            : "P.DESCRCONTA";
    // The order, text collation included, must agree with the account part of the order in
    // SqlLancamentos, because ListarConta compares only the statement's current row with the
    // current account.
    const auto sql = fmt::format("select P.CONTACTB, P.CLASSIFCONTA, {}, P.APELIDOCONTA from PLANOESPEC P "
                                 "where P.CODIGOEMPRESA = :pEmpresa{} order by P.CLASSIFCONTA{}, P.CONTACTB",
                                 descr, CondicaoContasRazaoCtb(p, "P"), fw::ColacaoTextoBR(con.GetDialeto()));
    auto cmd = con.Preparar(sql);
    cmd->Bind("pEmpresa", p.CodigoEmpresa);
    // Bound under the same condition that put the parameter in the SQL.
    if (p.CodigoIdioma != 0) cmd->Bind("pIdioma", p.CodigoIdioma);
    std::vector<ContaRazaoCtb> contas;
    cmd->Abrir();
    while (cmd->Proximo())
        contas.push_back({.conta = cmd->GetInt64(0),
                          .classif = cmd->GetTexto(1),
                          .descr = cmd->GetTexto(2),
                          .apelido = cmd->GetTexto(3)});
    cmd->Fechar();
    return contas;
}

// Loads a code-to-text lookup once, so entry lines need no query of their own. The first column is
// the key, the second the text; for a repeated key the first row read stays.
std::unordered_map<std::int64_t, std::string> LerMapaTexto(fw::Conexao& con, const std::string& sql,
                                                           const fw::Valores& valores = {}) {
    std::unordered_map<std::int64_t, std::string> mapa;
    auto rs = con.ExecuteQuery(sql, valores);
    for (; !rs->Eof(); rs->Next())
        mapa.emplace(rs->Field(0).AsInt64(), rs->Field(1).AsString());
    return mapa;
}

// Adds up the rows of each account, which may be several: 100 debit and 30 credit plus 50 debit
// give 150 and 30. Accounts absent from the dataset are absent from the map, and callers take them
// as zero.
std::map<std::int64_t, DebCredRazaoCtb> SomarPorConta(fw::TnClientDataSet& ds) {
    std::map<std::int64_t, DebCredRazaoCtb> somas;
    auto& conta = ds.FieldByName("CONTACTB");
    auto& deb = ds.FieldByName("VALORDEB");
    auto& cred = ds.FieldByName("VALORCRED");
    for (ds.First(); !ds.Eof(); ds.Next()) {
        auto& s = somas[conta.AsInt64()];
        s.deb += deb.AsDecimal();
        s.cred += cred.AsDecimal();
    }
    return somas;
}

// The balance of a side pair on the account's nature, honouring the debit/credit listing.
fw::Decimal SaldoNatureza(const DebCredRazaoCtb& s, int natureza, const std::string& listar) {
    // With 150 debit and 30 credit, nature 1 gives 120 and nature -1 gives -120. A debit-nature
    // account in a credit-only listing gives zero, as does a credit-nature one in a debit-only
    // listing, or an account without a nature.
    if (natureza == 1 && listar != "C") return s.deb - s.cred;
    if (natureza == -1 && listar != "D") return s.cred - s.deb;
    return fw::Decimal();
}

// State of a single ledger run. It keeps references to the connection, parameters and destination,
// which must outlive it, and its totals are not reset, so each run takes a new object.
class ExecucaoRazaoCtb {
public:
    ExecucaoRazaoCtb(fw::Conexao& con, const ParametrosRazaoCtb& p, DestinoRazaoCtb& destino)
        : con_(con), p_(p), destino_(destino), cotacao_(con), apelidos_(con) {}

    ResultadoRazaoCtb Executar(const std::function<bool(int, int)>& prosseguir);

private:
    void LerNaturezas();
    void LerClassifClienteFornec();
    void LerSaldos();
    std::string SqlLancamentos() const;
    std::string MetadeLcto(bool debito) const;
    void ListarConta(const ContaRazaoCtb& c, fw::Comando& cmd, bool& temLinha);
    void BindLancamentos(fw::Comando& cmd) const;
    int Natureza(const std::string& classif) const;
    fw::Decimal Converter(const fw::Decimal& valor, fw::Data data);
    void CabecalhoESaldoAnterior(const ContaRazaoCtb& c);
    void LinhaLancamento(const ContaRazaoCtb& c, const fw::Comando& cmd);
    void PreencherConta(LinhaRazaoCtb& l, const ContaRazaoCtb& c) const;
    std::string Formatar(const fw::Decimal& v) const { return mascara_->Formatar(v); }
    // An amount without its nature's suffix.
    std::string Valor(const fw::Decimal& v) const { return valor_.Formatar(v); }

    fw::Conexao& con_;
    const ParametrosRazaoCtb& p_;
    DestinoRazaoCtb& destino_;
    fw::ControleCotacao cotacao_;
    fw::TnApelidoEstab apelidos_;
    ResultadoRazaoCtb r_;
    // SQLite reads each account's sides through the account indexes, in its own small sort: one ordered
    // query over the whole period sorts every line at once and spills past the cache on a large year.
    const bool porConta_ = con_.GetDialeto() == fw::Dialeto::SQLite;

    // True when amounts are read already in the requested currency. LerSaldos sets it, and
    // SqlLancamentos and Converter depend on it.
    bool funcional_ = false;
    // Index 0 holds group 1. The values used are 1 for debit nature and -1 for credit nature; 0
    // means none.
    std::array<int, 9> naturezas_{};
    std::string classifCliente_, classifFornec_;
    // Sums by account code before and within the period. The second is filled only when customer
    // and supplier accounts may be hidden, as nothing else reads it.
    std::map<std::int64_t, DebCredRazaoCtb> saldoAnt_, saldoAtual_;
    std::unordered_map<std::int64_t, std::string> descrContas_, usuarios_, historicos_;

    // The current account.
    int natureza_ = 1;
    // The patterns are read once: every line formats its amounts with them.
    const fw::FormatoNumerico valor_{"#,##0.00"};
    const fw::FormatoNumerico devedora_{MascaraSaldoRazaoCtb(1)};
    const fw::FormatoNumerico credora_{MascaraSaldoRazaoCtb(-1)};
    const fw::FormatoNumerico semNatureza_{MascaraSaldoRazaoCtb(0)};
    // Points at one of the three masks above, chosen for each account by ListarConta.
    const fw::FormatoNumerico* mascara_ = &semNatureza_;
    // Running balance seen from the account's nature: positive means it lies on the account's own
    // side, not that it is a debit.
    fw::Decimal saldo_;
    // Totalised previous balance.
    std::optional<LinhaRazaoCtb> totalizado_;
    // Previous balances of the accounts so far, split by the side on which each one falls.
    fw::Decimal totalAntDeb_, totalAntCred_;
};

void ExecucaoRazaoCtb::LerNaturezas() {
    naturezas_.fill(0);
    auto rs = con_.ExecuteQuery("select NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4, NATURGRUPO5, "
                                "NATURGRUPO6, NATURGRUPO7, NATURGRUPO8, NATURGRUPO9 from CFGPLANOESPEC where "
                                "CODIGOEMPRESA = :pEmpresa",
                                {p_.CodigoEmpresa});
    // A company without a configuration row keeps all natures at zero, so its balances print
    // without a suffix.
    if (rs->Eof()) return;
    for (std::size_t i = 0; i < naturezas_.size(); ++i)
        naturezas_[i] = static_cast<int>(rs->Field(i).AsInt64());
}

void ExecucaoRazaoCtb::LerClassifClienteFornec() {
    auto rs = con_.ExecuteQuery("select CPP.CLASSIFCLIENTE, CPP.CLASSIFFORNEC from CFGPLANOPADRAO CPP join "
                                "CFGEMPRESACTB CEC on CPP.CODIGOPADRAO = CEC.CODIGOPADRAO where "
                                "CEC.CODIGOEMPRESA = :pEmpresa",
                                {p_.CodigoEmpresa});
    // Both classifications stay empty without a standard chart, and then no account is treated as
    // customer or supplier.
    if (rs->Eof()) return;
    classifCliente_ = rs->Field(0).AsString();
    classifFornec_ = rs->Field(1).AsString();
}

void ExecucaoRazaoCtb::LerSaldos() {
    // Decides where currency amounts come from. With a valid functional currency option the
    // balances and entries are read in that currency; otherwise they are read in the national one
    // and Converter applies the rate.
    funcional_ = p_.CodigoMoeda != 0 &&
                 fw::TnUtilOpcaoMoedaFuncional(con_).TemFilialComOpcaoValida(
                     p_.CodigoEmpresa, p_.CodigoMoeda, p_.CodigoEstab, p_.DataInicial, p_.DataFinal);
    std::unique_ptr<TVornRepositorioSaldoCtbBase> repositorio;
    if (funcional_)
        repositorio = std::make_unique<TVornRepositorioSaldoCtbMoedaFuncional>(con_);
    else
        repositorio = std::make_unique<TVornRepositorioSaldoCtb>(con_);
    TnParansSaldoCtb sp;
    // Clears the whole set first, so the fields not assigned below hold their cleared values.
    sp.LimparParams();
    sp.TipoSaldoCtb = p_.TipoSaldoCtb;
    sp.CodigoEmpresa = p_.CodigoEmpresa;
    sp.CodigoEstab = p_.CodigoEstab;
    sp.DataInicial = p_.DataInicial;
    sp.DataFinal = p_.DataFinal;
    sp.CodigoHistCtb = p_.CodigoHist;
    sp.CodigoMoeda = p_.CodigoMoeda;
    const auto& orig = p_.CodigoOrigLctoCtb;
    const auto& filtro = p_.FiltroOrigemLcto;
    sp.ConsiderarFiltroLctoCtb = !orig.empty() || !filtro.empty();
    // Origins "A" and filter "B" become "A; B"; when one of them is empty the other is used alone,
    // without a separator.
    sp.FiltroLctoAtivo = !orig.empty() && !filtro.empty() ? orig + "; " + filtro
                         : orig.empty()                   ? filtro
                                                          : orig;
    // The balances leave out what the listing leaves out, or the running balance would count entries the
    // user's filter hides.
    if (!sp.ConsiderarFiltroLctoCtb && FiltroAtivoRazaoCtb(p_)) {
        sp.ConsiderarFiltroLctoCtb = true;
        sp.FiltroLctoCtbUsuario = p_.FiltroLctoCtbAtivo;
    }
    // Must run before the classification filter is set further down, because the previous balance
    // is needed for all listed accounts and not just customers and suppliers.
    saldoAnt_ = SomarPorConta(*repositorio->CriarMovSaldoCtbAnterior(sp));
    if (p_.OcultarClienteFornecedor != 0) {
        std::string classifs;
        // The repository takes the classifications as an IN list text.
        if (!classifCliente_.empty())
            classifs =
                fw::QuotarTexto(classifCliente_); // sql-literal-ok: escaped for the repository's IN list
        if (!classifFornec_.empty())
            classifs +=
                (classifs.empty() ? "" : ",") +
                fw::QuotarTexto(classifFornec_); // sql-literal-ok: escaped for the repository's IN list
        sp.FiltroClassificacao = classifs;
        // With neither classification configured there is no account to decide on, so the movement
        // query is skipped.
        if (!classifs.empty()) saldoAtual_ = SomarPorConta(*repositorio->CriarMovSaldoCtbAtual(sp));
    }
}

// One side of the entries: the debit half lists each entry under its debit account, the credit half under
// its credit account.
std::string ExecucaoRazaoCtb::MetadeLcto(bool debito) const {
    // The contra account is simply the other side of the same entry, so both halves share one text
    // with the column names swapped.
    const std::string conta = debito ? "CONTACTBDEB" : "CONTACTBCRED";
    const std::string outra = debito ? "CONTACTBCRED" : "CONTACTBDEB";
    const std::string part = debito ? "CODIGOPARTDEB" : "CODIGOPARTCRED";
    const std::string valor = funcional_ ? "C.VALORLCTOMOEDA" : "C.VALORLCTOCTB";
    // Sides without an account or with an amount that is zero, negative or null are left out. In
    // functional currency this tests the currency amount, so an entry lacking one does not appear.
    std::string where = fmt::format("C.CODIGOEMPRESA = :pEmpresa and C.DATALCTOCTB between :pDataIni and "
                                    ":pDataFim and C.{} is not null and {} > 0 and C.TIPOLANCAMENTO in {}",
                                    conta, valor, TipoLancamentoRazaoCtb(p_.TipoSaldoCtb));
    // Only the per-account run has this parameter; Executar binds it anew for each account.
    if (porConta_) where += fmt::format(" and C.{} = :pConta", conta);
    where += fw::FiltroInclusion("C.CODIGOESTAB", p_.CodigoEstab, fw::TipoFiltro::Numerico, true);
    // The limits are optional values, so a limit of zero still applies. They compare the stored
    // amount, before any conversion by rate.
    if (p_.ValorMin) where += fmt::format(" and {} >= :pValorMin", valor);
    if (p_.ValorMax) where += fmt::format(" and {} <= :pValorMax", valor);
    // The column is upper-cased here and the searched text in BindLancamentos, which makes the
    // match ignore case.
    if (!p_.NumDocumento.empty()) where += " and UPPER(C.NUMERODCTO) = :pNumDcto";
    where += fw::FiltroInclusion("C.CODIGOUSUARIO", p_.CodigoUsuario, fw::TipoFiltro::Numerico, true);
    where += fw::FiltroInclusion("C.CODIGOHISTCTB", p_.CodigoHist, fw::TipoFiltro::Numerico, true);
    where += fw::FiltroInclusion("C.CODIGOORIGLCTOCTB", p_.CodigoOrigLctoCtb, fw::TipoFiltro::Texto, true);
    where += fw::FiltroInclusion("C.CODIGOLOTECTB", p_.CodigoLoteCtb, fw::TipoFiltro::Numerico, true);
    // An entry without an origin is never one of the filtered origins.
    if (FiltroAtivoRazaoCtb(p_)) {
        where += fw::ExcluirFiltroLctoCtb(*p_.FiltroLctoCtbAtivo, "C", "pFiltro").condicao;
    } else if (!p_.FiltroOrigemLcto.empty()) {
        where += fmt::format(
            " and (C.CODIGOORIGLCTOCTB is null or not (C.DATALCTOCTB between :pDataIni and :pDataFim{}))",
            fw::FilterInterval("C.CODIGOORIGLCTOCTB", p_.FiltroOrigemLcto, fw::TipoFiltro::Texto, true));
    }
    // The {NATUREZA} text is passed as an argument, so the formatting leaves it in place for
    // SqlLancamentos to replace. The participant tables use left joins, which keeps entries that
    // have no participant.
    return fmt::format(
        "select C.{0} CONTA, PE.CLASSIFCONTA CLASSIF, C.CHAVELCTOCTB, C.CODIGOESTAB, C.DATALCTOCTB, "
        "C.NUMERODCTO, {1} ORIGEM, {2} VALORLCTOCTB, C.CODIGOORIGLCTOCTB, C.CODIGOHISTCTB, C.COMPLHIST, "
        "C.CODIGOUSUARIO, C.{3} CONTRAPARTIDA, PART.CODIGOPART, PART.NOME DESCRPART, {4} NATUREZA "
        "from LCTOCTB C join PLANOESPEC PE on PE.CODIGOEMPRESA = C.CODIGOEMPRESA and PE.CONTACTB = C.{0} "
        "left join CFGPLANOESPEC CFG on CFG.CODIGOEMPRESA = C.CODIGOEMPRESA "
        "left join LCTOCTBPARTICIPANTE LP on LP.CODIGOEMPRESA = C.CODIGOEMPRESA and LP.CHAVELCTOCTB = "
        "C.CHAVELCTOCTB left join PARTICIPANTE PART on PART.CODIGOEMPRESA = C.CODIGOEMPRESA and "
        "PART.CODIGOPART = LP.{5} where {6}{7}",
        conta, debito ? "'D'" : "'C'", valor, outra, "{NATUREZA}", part, where,
        CondicaoContasRazaoCtb(p_, "PE"));
}

std::string ExecucaoRazaoCtb::SqlLancamentos() const {
    // An entry debiting account 10 and crediting account 20 gives a 'D' row under 10 and a 'C' row
    // under 20; one with a single account gives one row.
    std::string interno = MetadeLcto(true) + " union all " + MetadeLcto(false);
    // The nature of the account's group: its classification's first digit picks NATURGRUPOn.
    const std::string natureza =
        "case substr(PE.CLASSIFCONTA, 1, 1) when '1' then CFG.NATURGRUPO1 when '2' then CFG.NATURGRUPO2 when "
        "'3' "
        "then CFG.NATURGRUPO3 when '4' then CFG.NATURGRUPO4 when '5' then CFG.NATURGRUPO5 when '6' then "
        "CFG.NATURGRUPO6 when '7' then CFG.NATURGRUPO7 when '8' then CFG.NATURGRUPO8 when '9' then "
        "CFG.NATURGRUPO9 else CFG.NATURGRUPO1 end";
    // Replaces the marker both halves carry. A first character outside 1 to 9 falls back to group
    // 1, the same rule as Natureza, so sorting and balances agree on the nature.
    interno = fw::TrocarFiltroNoSQL(interno, "{NATUREZA}", natureza);
    // Within a date the sides on the account's own nature come first.
    const std::string ordemOrig = "case when (Q.ORIGEM = 'D') = (Q.NATUREZA = 1) then '1' else '2' end";
    std::string ordem;
    switch (p_.Ordem) {
    // Keeps the entry key right after the date, ahead of the side.
    case 2:
        ordem = "Q.DATALCTOCTB, Q.CHAVELCTOCTB, ORIGEMORD, Q.ORIGEM";
        break;
    // The exact reverse of the default order, with each key descending.
    case 3:
        ordem = "Q.DATALCTOCTB desc, ORIGEMORD desc, ORIGLCTO desc, Q.ORIGEM desc, Q.CHAVELCTOCTB desc";
        break;
    // Amount first, then the default order among equal amounts.
    case 4:
        ordem = "Q.VALORLCTOCTB, Q.DATALCTOCTB, ORIGEMORD, ORIGLCTO, Q.ORIGEM, Q.CHAVELCTOCTB";
        break;
    // Date, own side first, origin, side and key; also used for any value not handled above. The
    // entry key at the end settles ties between different entries.
    default:
        ordem = "Q.DATALCTOCTB, ORIGEMORD, ORIGLCTO, Q.ORIGEM, Q.CHAVELCTOCTB";
        break;
    }
    // The accounts come in the chart's order (classification, then code), as LerContasRazaoCtb reads them.
    const std::string ordemContas =
        porConta_ ? std::string()
                  : fmt::format("Q.CLASSIF{}, Q.CONTA, ", fw::ColacaoTextoBR(con_.GetDialeto()));
    // The columns follow ColunaLctoRazaoCtb; ORIGLCTO comes last and is there for sorting only. It
    // turns a null origin into empty text, so the place of such rows does not depend on how a
    // database sorts nulls.
    return fmt::format(
        "select Q.CONTA, Q.CLASSIF, Q.CHAVELCTOCTB, Q.CODIGOESTAB, Q.DATALCTOCTB, Q.NUMERODCTO, "
        "Q.ORIGEM, Q.VALORLCTOCTB, Q.CODIGOORIGLCTOCTB, Q.CODIGOHISTCTB, Q.COMPLHIST, "
        "Q.CODIGOUSUARIO, Q.CONTRAPARTIDA, Q.CODIGOPART, Q.DESCRPART, {0} ORIGEMORD, "
        "coalesce(Q.CODIGOORIGLCTOCTB, '') ORIGLCTO from ({1}) Q order by {2}{3}",
        ordemOrig, interno, ordemContas, ordem);
}

// Binds what MetadeLcto placed in the text, under the same conditions; a filter added there needs
// its value here. The account parameter is left to Executar.
void ExecucaoRazaoCtb::BindLancamentos(fw::Comando& cmd) const {
    cmd.Bind("pEmpresa", p_.CodigoEmpresa);
    cmd.Bind("pDataIni", p_.DataInicial);
    cmd.Bind("pDataFim", p_.DataFinal);
    if (p_.ValorMin) cmd.Bind("pValorMin", *p_.ValorMin);
    if (p_.ValorMax) cmd.Bind("pValorMax", *p_.ValorMax);
    if (!p_.NumDocumento.empty()) cmd.Bind("pNumDcto", fw::MaiusculaBR(p_.NumDocumento));
    // Calls the filter builder with the same arguments as MetadeLcto, so that the parameter names
    // match those in the SQL.
    if (FiltroAtivoRazaoCtb(p_))
        for (const auto& [nome, valor] :
             fw::ExcluirFiltroLctoCtb(*p_.FiltroLctoCtbAtivo, "C", "pFiltro").valores)
            cmd.Bind(nome, valor);
}

int ExecucaoRazaoCtb::Natureza(const std::string& classif) const {
    // "3.1.01" gives group 3 and so element 2 of the array. Empty text, a leading 0 or a letter
    // gives group 1.
    int grupo = classif.empty() ? 1 : fw::InteiroOuZero(classif.substr(0, 1));
    if (grupo < 1 || grupo > 9) grupo = 1;
    return naturezas_[static_cast<std::size_t>(grupo - 1)];
}

// With a currency that is not the books' own, amounts are converted at the given date.
fw::Decimal ExecucaoRazaoCtb::Converter(const fw::Decimal& valor, fw::Data data) {
    // Currency 0 means the books' own. Functional amounts are already in the requested currency,
    // and a rate would convert them twice.
    if (p_.CodigoMoeda == 0 || funcional_) return valor;
    return cotacao_.ConverterValorEmMoeda(valor, fw::kMoedaNacional, p_.CodigoMoeda, data);
}

void ExecucaoRazaoCtb::PreencherConta(LinhaRazaoCtb& l, const ContaRazaoCtb& c) const {
    l.ContaCtb = c.conta;
    l.ClassifConta = c.classif;
    l.DescrConta = c.descr;
    l.ApelidoConta = c.apelido;
    // Only nature -1 shows as "C"; an account without a nature shows as "D".
    l.NaturConta = natureza_ == -1 ? "C" : "D";
}

void ExecucaoRazaoCtb::CabecalhoESaldoAnterior(const ContaRazaoCtb& c) {
    // On screen each account starts with a title line, styled 2 where entry lines have 1. A
    // printed report does not receive it.
    if (!p_.ImprimindoRelatorio) {
        LinhaRazaoCtb cab;
        cab.ControlaStyle = 2;
        cab.Historico = fmt::format("Conta: {} - {}   {}", c.conta, c.classif, c.descr);
        destino_.Acrescentar(cab);
        ++r_.linhas;
    }
    // Reads the side from the formatted text, which already combines nature and sign: a balance of
    // -50 on nature 1 formats with C. Without a nature there is no suffix, and the amount goes to
    // the credit column.
    const bool sufixoDebito = Formatar(saldo_).ends_with('D');
    if (!p_.TotalizarSaldoAnterior) {
        LinhaRazaoCtb l;
        PreencherConta(l, c);
        // The day before the period, the same date at which the opening balance was converted.
        l.DataLctoCtb = p_.DataInicial.AddDias(-1);
        l.Historico = "Saldo anterior...";
        l.ValorSaldoCtb = Formatar(saldo_);
        l.ValorSaldoAnt = saldo_;
        // The absolute value, as the letter or the column already tells the side. Query type 1 has
        // separate columns and so needs no letter.
        auto texto = Valor(saldo_.Abs());
        if (p_.TipoConsulta != 1) texto += sufixoDebito ? "D" : "C";
        (sufixoDebito ? l.ValorSaldoDeb : l.ValorSaldoCred) = texto;
        destino_.Acrescentar(l);
        ++r_.linhas;
        return;
    }
    // With totalising there is one previous balance line for the whole run. The first account
    // creates and sends it; later ones change it and send it as an update, so it counts once in
    // the number of lines.
    const bool primeira = !totalizado_;
    if (primeira) totalizado_.emplace();
    auto& l = *totalizado_;
    // Overwrites the account fields each time, so the shared line carries the account added last.
    PreencherConta(l, c);
    l.DataLctoCtb = p_.DataInicial.AddDias(-1);
    l.Historico = "Saldo anterior...";
    // Two debit-nature accounts with 100 and 40 leave 140 here; an empty value counts as zero for
    // the first one.
    l.ValorSaldoAnt = l.ValorSaldoAnt.value_or(fw::Decimal()) + saldo_;
    l.ValorSaldoCtb = Formatar(*l.ValorSaldoAnt);
    if (sufixoDebito) {
        totalAntDeb_ += saldo_;
        l.ValorSaldoDeb = Valor(totalAntDeb_.Abs()) + "D";
    } else {
        totalAntCred_ += saldo_;
        l.ValorSaldoCred = Valor(totalAntCred_.Abs()) + "C";
    }
    if (primeira) {
        destino_.Acrescentar(l);
        ++r_.linhas;
    } else {
        destino_.AtualizarSaldoTotalizado(l);
    }
}

// Turns the statement's current row into a ledger line and moves the running balance. The caller
// has already applied the side and complement filters, so whatever arrives here enters the totals.
void ExecucaoRazaoCtb::LinhaLancamento(const ContaRazaoCtb& c, const fw::Comando& cmd) {
    LinhaRazaoCtb l;
    PreencherConta(l, c);
    l.DataLctoCtb = cmd.Valor(kRazData).AsData();
    if (!cmd.IsNull(kRazNumeroDcto)) l.NumeroDcto = cmd.GetTexto(kRazNumeroDcto);
    l.ChaveLctoCtb = cmd.GetInt64(kRazChave);
    l.ControlaStyle = 1;
    if (!cmd.IsNull(kRazHist)) {
        const auto hist = cmd.GetInt64(kRazHist);
        l.CodigoHistCtbCloud = static_cast<int>(hist);
        // A code missing from the histories leaves the text empty while the code itself stays on
        // the line. A null complement is passed as empty text.
        if (const auto it = historicos_.find(hist); it != historicos_.end())
            l.Historico = fw::MontarHist(it->second, cmd.IsNull(kRazCompl) ? "" : cmd.GetTexto(kRazCompl));
    }
    if (!cmd.IsNull(kRazContraPartida)) {
        const auto outra = cmd.GetInt64(kRazContraPartida);
        l.ContraPartida = outra;
        // The lookup covers the company's whole chart, so a contra account outside the requested
        // accounts still gets its description.
        if (const auto it = descrContas_.find(outra); it != descrContas_.end())
            l.DescrContaContraPartida = it->second;
    }
    const bool debito = cmd.GetTexto(kRazOrigem) == "D";
    const auto original = cmd.GetDecimal(kRazValor);
    // Entries are converted at the period's last day, not at their own date, so one rate serves
    // all lines. The unconverted amount is kept further down as text.
    const auto w = Converter(original, p_.DataFinal);
    l.ValorLctoCtb = Valor(w) + (debito ? "D" : "C");
    if (debito) {
        l.ValorLctoDeb = w;
        r_.totalDebito += w;
    } else {
        l.ValorLctoCred = w;
        r_.totalCredito += w;
    }
    l.ValorLctoCtbCloud = original.ToString();
    // From 100 on nature 1, a debit of 30 gives 130 and a credit of 30 gives 70. On any other
    // nature the debit gives 70 and the credit 130.
    saldo_ += (debito == (natureza_ == 1)) ? w : -w;
    l.ValorSaldoCtb = Formatar(saldo_);
    // Goes by the letter the mask produced. Without a nature there is none, and the balance is put
    // on the credit side.
    if (l.ValorSaldoCtb.ends_with('D'))
        l.ValorSaldoDeb = Valor(saldo_.Abs()) + "D";
    else
        l.ValorSaldoCred = Valor(saldo_.Abs()) + "C";
    const int estab = static_cast<int>(cmd.GetInt64(kRazEstab));
    l.CodigoEstab = estab;
    l.CodigoEmpresa = p_.CodigoEmpresa;
    l.ApelidoEstab = apelidos_.Apelido(p_.CodigoEmpresa, estab);
    // Stays when the entry has no user or its code is not in the user table.
    l.NomeUsuario = "Desconhecido";
    if (!cmd.IsNull(kRazUsuario))
        if (const auto it = usuarios_.find(cmd.GetInt64(kRazUsuario)); it != usuarios_.end())
            l.NomeUsuario = fw::Capitalize(it->second);
    if (!cmd.IsNull(kRazOrigLcto)) l.CodigoOrigLctoCtb = cmd.GetTexto(kRazOrigLcto);
    l.OrigemLcto = debito ? "D" : "C";
    if (!cmd.IsNull(kRazCodigoPart)) l.CodigoPart = static_cast<int>(cmd.GetInt64(kRazCodigoPart));
    if (!cmd.IsNull(kRazDescrPart)) l.DescrPart = cmd.GetTexto(kRazDescrPart);
    destino_.Acrescentar(l);
    ++r_.linhas;
}

// The lines of one account, read from where the statement stands; temLinha says whether it still has one.
void ExecucaoRazaoCtb::ListarConta(const ContaRazaoCtb& c, fw::Comando& cmd, bool& temLinha) {
    // Nature and mask come first, since the opening balance and each formatted amount below depend
    // on them.
    natureza_ = Natureza(c.classif);
    mascara_ = natureza_ == 1 ? &devedora_ : natureza_ == -1 ? &credora_ : &semNatureza_;
    // Clears the previous account's balance; an account without earlier movement starts from zero.
    saldo_ = fw::Decimal();
    if (const auto it = saldoAnt_.find(c.conta); it != saldoAnt_.end())
        saldo_ =
            Converter(SaldoNatureza(it->second, natureza_, p_.ListarDebCred), p_.DataInicial.AddDias(-1));
    // Tells whether the statement holds a side for this account, before the side and complement
    // filters, which are tested row by row below.
    const bool temMov = temLinha && cmd.GetInt64(kRazConta) == c.conta;
    // The whole classification must match the configured one; accounts below it do not count.
    const bool clienteFornec = p_.OcultarClienteFornecedor != 0 &&
                               ((!classifCliente_.empty() && fw::MesmoTexto(c.classif, classifCliente_)) ||
                                (!classifFornec_.empty() && fw::MesmoTexto(c.classif, classifFornec_)));
    bool listar = temMov;
    if (clienteFornec) {
        fw::Decimal movimento;
        if (const auto it = saldoAtual_.find(c.conta); it != saldoAtual_.end())
            movimento = Converter(SaldoNatureza(it->second, natureza_, p_.ListarDebCred), p_.DataFinal);
        // An opening balance of 100 and a movement of -100 close at zero, so such an account
        // counts as having no final balance.
        const bool comSaldoFinal = !(saldo_ + movimento).IsZero();
        const int modo = p_.OcultarClienteFornecedor;
        // Mode 1 hides accounts with a final balance but no movement, mode 2 those with movement
        // that close at zero, and other nonzero modes hide all customers and suppliers.
        const bool oculta = (modo == 1 && comSaldoFinal && !temMov) ||
                            (modo == 2 && !comSaldoFinal && temMov) || (modo != 1 && modo != 2);
        if (oculta)
            listar = false;
        else
            CabecalhoESaldoAnterior(c);
    } else if (!temMov && !saldo_.IsZero() && p_.ContasSemMov) {
        // Without movement the loop below writes nothing, so the opening balance is written here,
        // and only when accounts without movement were asked for.
        CabecalhoESaldoAnterior(c);
    }
    const bool comComplemento = !p_.ComplementoHist.empty();
    const auto complemento = comComplemento ? fw::MaiusculaBR(p_.ComplementoHist) : std::string();
    bool primeira = true;
    // Walks past all sides of the account even when they are not listed. Leaving early would keep
    // the shared statement on this account, and the following accounts would find no movement.
    for (; temLinha && cmd.GetInt64(kRazConta) == c.conta; temLinha = cmd.Proximo()) {
        if (!listar) continue;
        const auto origem = cmd.GetTexto(kRazOrigem);
        // Sides left out here touch neither the running balance nor the totals.
        if ((origem == "D" && p_.ListarDebCred == "C") || (origem == "C" && p_.ListarDebCred == "D"))
            continue;
        // Both texts are upper-cased, so the search ignores case; an entry without a complement
        // does not match.
        if (comComplemento &&
            (cmd.IsNull(kRazCompl) ||
             fw::MaiusculaBR(cmd.GetTexto(kRazCompl)).find(complemento) == std::string::npos))
            continue;
        // Waits for the first side that passes the filters, so an account whose sides are all
        // filtered out gets no title. Customer and supplier accounts already had theirs above.
        if (primeira && !clienteFornec) CabecalhoESaldoAnterior(c);
        primeira = false;
        LinhaLancamento(c, cmd);
    }
}

// The order matters: natures are needed by each account, and LerSaldos must run before
// SqlLancamentos because it decides which amount column is read.
ResultadoRazaoCtb ExecucaoRazaoCtb::Executar(const std::function<bool(int, int)>& prosseguir) {
    LerNaturezas();
    // Set before the early return, so the caller learns that a filter applied even when no account
    // matches.
    r_.filtroOrigemAtivo = FiltroAtivoRazaoCtb(p_) || !p_.FiltroOrigemLcto.empty();
    const auto contas = LerContasRazaoCtb(con_, p_);
    if (contas.empty()) return r_;
    // Read without the account filter, since contra accounts may lie outside it.
    descrContas_ =
        LerMapaTexto(con_, "select CONTACTB, DESCRCONTA from PLANOESPEC where CODIGOEMPRESA = :pEmpresa",
                     {p_.CodigoEmpresa});
    LerClassifClienteFornec();
    LerSaldos();
    usuarios_ = LerMapaTexto(con_, "select CODIGOUSUARIO, NOMEUSUARIO from USUARIO");
    historicos_ = LerMapaTexto(con_, "select CODIGOHISTCTB, DESCRHISTCTB from HISTORICOCTB");

    auto cmd = con_.Preparar(SqlLancamentos());
    BindLancamentos(*cmd);
    bool temLinha = false;
    // The single statement is opened once and placed on its first side; ListarConta then moves it
    // from account to account.
    if (!porConta_) {
        cmd->Abrir();
        temLinha = cmd->Proximo();
    }
    // Each account's lines fetch their entries from all over the table: on a large year more pages than the
    // cache holds, every one of them read in again for each account that comes back to it.
    std::optional<fw::EscopoMapaArquivoSQLite> mapa;
    // Lives until the method returns, so it covers the statement runs of all accounts.
    if (porConta_) mapa.emplace(con_);
    const int total = static_cast<int>(contas.size());
    for (const auto& c : contas) {
        // Called before each account with the number already done and the total, starting at 0. An
        // empty function means no cancelling; a false answer stops the run, and the lines already
        // sent stay with the destination.
        if (prosseguir && !prosseguir(r_.contas, total)) {
            r_.cancelado = true;
            break;
        }
        ++r_.contas;
        if (porConta_) {
            // The statement is prepared once and opened and closed for each account with a new
            // value, so ListarConta sees this account's sides and then the end.
            cmd->Bind("pConta", c.conta);
            cmd->Abrir();
            temLinha = cmd->Proximo();
        }
        ListarConta(c, *cmd, temLinha);
        if (porConta_) cmd->Fechar();
    }
    // Every side belongs to a listed account: a side left over means the two orders disagreed.
    if (!porConta_ && !r_.cancelado && temLinha)
        throw fw::ENError(fmt::format("Lançamento da conta {} fora da ordem do plano de contas no razão.",
                                      cmd->GetInt64(kRazConta)));
    // In the per-account run the loop has already closed it.
    if (!porConta_) cmd->Fechar();
    return r_;
}

} // namespace

// The part before the semicolon formats positive amounts and the second one negative amounts,
// without a sign: on nature 1, 10 ends in D and -10 in C. CabecalhoESaldoAnterior and
// LinhaLancamento test for the letter D to choose a column, so the letters are more than display.
std::string MascaraSaldoRazaoCtb(int natureza) {
    if (natureza == 1) return "#,##0.00D;#,##0.00C";
    if (natureza == -1) return "#,##0.00C;#,##0.00D";
    return "#,##0.00";
}

ResultadoRazaoCtb GerarRazaoContaCtb(fw::Conexao& con, const ParametrosRazaoCtb& p, DestinoRazaoCtb& destino,
                                     const std::function<bool(int, int)>& prosseguir) {
    // The run's state lives in a temporary that ends with this statement, so nothing carries over
    // between calls.
    return ExecucaoRazaoCtb(con, p, destino).Executar(prosseguir);
}

} // namespace vorn
