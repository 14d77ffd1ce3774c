/*
 * Implements the functions that field rules call by name, mostly short lookups in the accounting
 * tables. Each public method takes the rule's argument list by position, converts it with the
 * tolerant helpers at the top and answers with a Variant. Database access goes through the current
 * session, so one must be active when a rule runs. The table kFuncoes ties upper-case rule names
 * to methods, and a static object registers them when the library loads. The functional currency
 * helpers also set values on a shared control object before reading it.
 */
#include "core/standard_chart/VornFieldExpressions_U.h"

#include "core/rural_cash_book/ContratoExploracaoFuncoes.h"

#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/Classificacao.h"
#include "framework/accounting/LoteCtb.h"
#include "framework/accounting/TnDemonstrativoHelper.h"
#include "framework/accounting/TnUtilDemonstContabil.h"
#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"
#include "framework/accounting/ValorEliminacao.h"
#include "framework/base/Texto.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/RotinasSQL.h"
#include "framework/rules/TnFieldExpressionFunctions.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <fmt/format.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vorn {
namespace {

using fw::Decimal;
using fw::Variant;
using Args = TVornFieldExpressions::Args;

// ---- Arguments ----

Variant Arg(const Args& a, std::size_t i) {
    // A rule may pass fewer arguments than a function reads; the missing ones arrive as an empty
    // Variant instead of an out-of-range access.
    return i < a.size() ? a[i] : Variant();
}

std::string Texto(const Args& a, std::size_t i) {
    return Arg(a, i).AsString();
}

// An integer value: whole numbers, and texts made only of an optional sign and digits.
std::optional<std::int64_t> ComoInteiro(const Variant& v) {
    switch (v.Tipo()) {
    case fw::TipoValor::Int:
    case fw::TipoValor::Int64:
        return v.AsInt64();
    case fw::TipoValor::Decimal:
    case fw::TipoValor::Double: {
        const Decimal d = v.AsDecimal();
        // Converting to an integer and back shows whether there was a fraction: 12.0 returns 12,
        // while 12.5 becomes 12, differs and gives no value.
        const std::int64_t i = d.ToInt64();
        if (Decimal(static_cast<long long>(i)) == d) return i;
        return std::nullopt;
    }
    case fw::TipoValor::Text: {
        std::string t = fw::Trim(v.AsString());
        // std::from_chars accepts a leading minus but not a plus, so the plus is removed first. "
        // +42 " reads as 42.
        if (!t.empty() && t.front() == '+') t.erase(0, 1);
        std::int64_t i = 0;
        const auto* fim = t.data() + t.size();
        const auto [p, ec] = std::from_chars(t.data(), fim, i);
        // Requiring p to reach the end refuses trailing characters, such as "42a" or "1.0". Digits
        // too large for 64 bits set ec and are refused as well.
        if (t.empty() || ec != std::errc() || p != fim) return std::nullopt;
        return i;
    }
    default:
        return std::nullopt;
    }
}

// Anything that is not an integer becomes 0, so callers cannot tell a missing code from a typed 0.
// Where that matters, use ComoInteiro.
std::int64_t Inteiro(const Variant& v) {
    return ComoInteiro(v).value_or(0);
}

std::int64_t Inteiro(const Args& a, std::size_t i) {
    return Inteiro(Arg(a, i));
}

// Narrows to int, so it suits only codes known to fit that range.
int Int(const Args& a, std::size_t i) {
    return static_cast<int>(Inteiro(a, i));
}

// std::int64_t is long on some platforms and long long on others; the cast hands Variant the same
// type on both.
long long Longo(std::int64_t v) {
    return static_cast<long long>(v);
}

// ---- Session ----

fw::Conexao& Con() {
    return fw::SessaoAtual().GetConexao();
}

fw::TnDMSQLDataSet& Sql() {
    return fw::SessaoAtual().SQL();
}

// "1" is the stored yes of the configuration flags.
bool Sim(const Variant& v) {
    return Inteiro(v) == 1;
}

// campo becomes part of the query text, so it must be a fixed column name and never a rule
// argument. Only the company is bound as a value.
Variant CampoEmpresaCtb(std::int64_t empresa, std::string_view campo) {
    return Sql().PegarValorCampo("CFGEMPRESACTB", campo, "CODIGOEMPRESA = :pEmpresa", {Longo(empresa)});
}

// Argument 0 is the company. A missing, unreadable or zero code answers false without a query.
bool EmpresaTemFlag(const Args& a, std::string_view campo) {
    const auto empresa = Inteiro(a, 0);
    if (empresa == 0) return false;
    return CampoEmpresaCtb(empresa, campo).AsString() == "1";
}

bool TemRegistroDaEmpresa(std::string_view tabela, std::int64_t empresa) {
    return Sql().PegarTemRegistro(tabela, "CODIGOEMPRESA", "CODIGOEMPRESA = :pEmpresa", {Longo(empresa)});
}

// Table, field and key names go into the query as text, and the callers here pass literals; only
// the code is bound. For PegarMascaraDre the condition becomes "CODIGODRE = :pCodigo".
std::string TextoPorCodigo(std::string_view tabela, std::string_view campo, std::string_view chave,
                           std::int64_t codigo) {
    return Sql()
        .PegarValorCampo(tabela, campo, fmt::format("{} = :pCodigo", chave), {Longo(codigo)})
        .AsString();
}

// The cost-centre mask of the classification's group (its first character, group 1 when that is not a
// digit); none when the company does not use cost centres, has no configuration or the group is 0.
std::optional<std::string> MascaraCentroCusto(std::string_view classificacao, const Variant& empresa) {
    const auto codigo = ComoInteiro(empresa);
    if (!codigo) return std::nullopt; // no company row can match
    // An empty classification counts as group 1, as does one starting with a letter. "3.01" gives
    // group 3 and "0.1" gives group 0, which is refused below.
    const char c = classificacao.empty() ? '1' : classificacao.front();
    const int grupo = (c >= '0' && c <= '9') ? c - '0' : 1;
    // Tested before the masks are read, so a company without cost centres costs one query, not
    // two.
    if (!Sim(CampoEmpresaCtb(*codigo, "UTILCENTROCUSTO"))) return std::nullopt;
    const auto mascaras = Sql().PegarValoresCampo(
        "CFGCENTROCUSTO",
        "MASCGRUPO1, MASCGRUPO2, MASCGRUPO3, MASCGRUPO4, MASCGRUPO5, MASCGRUPO6, MASCGRUPO7, MASCGRUPO8, "
        "MASCGRUPO9",
        "CODIGOEMPRESA = :pEmpresa", {Longo(*codigo)});
    if (mascaras.empty() || grupo < 1 || grupo > 9) return std::nullopt;
    // The columns are selected in group order, which makes group 3 the element at index 2.
    // Reordering the select list would return another group's mask.
    return mascaras[static_cast<std::size_t>(grupo - 1)].AsString();
}

// Whether accounts of the group type take part in the statement the chart uses.
template <class Carregar>
bool GrupoNoDemonstrativo(int tipoGrupo, const std::string& demonstrativo, Carregar carregar) {
    const int tipo = fw::TnDemonstrativoHelper::getByName(demonstrativo);
    if (tipo == 0) return false; // not a statement kind: nothing to enable
    fw::TnUtilDemonstContabil util(Con());
    // The callback loads the statements of the company chart or of the standard chart; it must run
    // before UsaDemonst asks about them.
    carregar(util);
    // Both must hold: the chart uses this statement, and the statement's comparator accepts the
    // group type.
    return util.UsaDemonst(tipo) && fw::TnUtilDemonstContabil::PegarComparador(tipo)(tipoGrupo);
}

// The standard chart's type of the classification's group; -1 without chart, group or configuration.
int TipoGrupoPlanoPadrao(int codigoPadrao, std::string_view classificacao) {
    const int grupo = fw::NumeroGrupo(classificacao);
    if (codigoPadrao == 0 || grupo == 0) return -1;
    const auto tipos = Sql().PegarValoresCampo(
        "CFGPLANOPADRAO",
        "TIPOGRUPO1, TIPOGRUPO2, TIPOGRUPO3, TIPOGRUPO4, TIPOGRUPO5, TIPOGRUPO6, TIPOGRUPO7, TIPOGRUPO8, "
        "TIPOGRUPO9",
        "CODIGOPADRAO = :pPadrao", {codigoPadrao});
    if (tipos.empty()) return -1;
    // TIPOGRUPO1 sits at index 0, so group 4 reads index 3. The index holds only while NumeroGrupo
    // returns at most 9.
    return static_cast<int>(Inteiro(tipos[static_cast<std::size_t>(grupo - 1)]));
}

// The control object is obtained by reference and keeps what is set on it, so all three values are
// set on each call; leaving one out would answer with that of an earlier call.
bool UtilizaMoedaFuncional(int empresa, int estab, fw::Data data) {
    auto& controle = fw::ControleOpcaoMoedaFuncional();
    controle.SetCodigoEmpresa(empresa);
    controle.SetCodigoEstab(estab);
    controle.SetData(data);
    return controle.GetUtilizaMoedaFunc();
}

// The establishment of the company's entry whose key is argument `chave`.
Variant EstabDoLancamento(const Args& a, std::size_t chave) {
    // Argument 0 is always the company, while the position of the key varies: ValidaMoedaFunc
    // passes 2 and ValidaMoedaFuncSemData passes 1.
    return Sql().PegarValorCampo("LCTOCTB", "CODIGOESTAB",
                                 "CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB = :pChave",
                                 {Longo(Inteiro(a, 0)), Longo(Inteiro(a, chave))});
}

// Used together with ChaveContrato, which supplies the two values in the order the names appear
// here.
constexpr std::string_view kCondicaoContrato =
    "CODIGOIMOVEL = :pImovel AND SEQCONTRATOEXPLORACAO = :pContrato";

// Arguments 0 and 1 must be the property and the contract in each function that calls this.
fw::Valores ChaveContrato(const Args& a) {
    return {Longo(Inteiro(a, 0)), Longo(Inteiro(a, 1))};
}

// The suite modules by the identifiers rules name them with.
constexpr std::array<std::pair<std::string_view, fw::ModuloSistema>, 11> kModulos{{
    {"npmNurex", fw::ModuloSistema::Nurex},
    {"npmVorn", fw::ModuloSistema::Vorn},
    {"npmTirun", fw::ModuloSistema::Tirun},
    {"npmDulmo", fw::ModuloSistema::Dulmo},
    {"npmPrael", fw::ModuloSistema::Prael},
    {"npmVeska", fw::ModuloSistema::Veska},
    {"npmDrub", fw::ModuloSistema::Drub},
    {"npmMesto", fw::ModuloSistema::Mesto},
    {"npmIspor", fw::ModuloSistema::Ispor},
    {"npmFendo", fw::ModuloSistema::Fendo},
    {"npmLomba", fw::ModuloSistema::Lomba},
}};

} // namespace

// ---- Company accounting configuration ----

Variant TVornFieldExpressions::PegarTemLoteCtb(const Args& a) {
    const auto empresa = Inteiro(a, 0);
    const auto lote = Inteiro(a, 1);
    // A zero on either side means the field is still empty or unreadable, so the answer is false
    // without asking the database.
    if (empresa == 0 || lote == 0) return false;
    return fw::VerificaTemLoteCTB(Con(), static_cast<int>(empresa), lote);
}

Variant TVornFieldExpressions::EmpresaInformaLoteCtb(const Args& a) {
    return EmpresaTemFlag(a, "UTILLOTE");
}

Variant TVornFieldExpressions::EmpresaInformaOrigem(const Args& a) {
    return EmpresaTemFlag(a, "INFORMAORIGEMLCTOCTB");
}

Variant TVornFieldExpressions::UsaCentroCusto(const Args& a) {
    auto empresa = Inteiro(a, 0);
    // Without a company argument the rule is answered for the company held in the global variable
    // gCodigoEmpresa.
    if (empresa == 0) empresa = Inteiro(Variant(fw::ExternalVar("gCodigoEmpresa")));
    return Sim(CampoEmpresaCtb(empresa, "UTILCENTROCUSTO"));
}

Variant TVornFieldExpressions::UsaPlanoPadrao(const Args& a) {
    // Without the module the answer is false whatever the company's configuration says, and no
    // query is made.
    if (!fw::SessaoAtual().GetPersonalizacao().TemModulo(fw::ModuloSistema::Vorn)) return false;
    // Chart 0 is no chart, as everywhere else.
    return Inteiro(CampoEmpresaCtb(Inteiro(a, 0), "CODIGOPADRAO")) != 0;
}

Variant TVornFieldExpressions::IntervaloPlanoPadraoMax(const Args& a) {
    const Variant padrao = CampoEmpresaCtb(Inteiro(a, 0), "CODIGOPADRAO");
    // A company with no chart stored gets an empty value, not 0. A chart whose CONTAFINAL does not
    // read as an integer gives 0.
    if (padrao.IsNull()) return {};
    return Longo(Inteiro(Sql().PegarValorCampo("CFGPLANOPADRAO", "CONTAFINAL", "CODIGOPADRAO = :pPadrao",
                                               {Longo(Inteiro(padrao))})));
}

Variant TVornFieldExpressions::ValidarModuloAtual(const Args& a) {
    const Variant arg = Arg(a, 0);
    // A null argument becomes "0", which matches no identifier in kModulos and so ends in false,
    // like any unknown name.
    const std::string nome = arg.IsNull() ? "0" : arg.AsString();
    for (const auto& [identificador, modulo] : kModulos)
        if (fw::MesmoTexto(identificador, nome))
            return fw::SessaoAtual().GetPersonalizacao().TemModulo(modulo);
    return false;
}

Variant TVornFieldExpressions::PegarFormaGeracaoPlanoConta(const Args& a) {
    return Sql().PegarTemRegistro("CFGEMPRESACTB", "FORMAGERACAOPLANOCONTA", "CODIGOEMPRESA = :pEmpresa",
                                  {Longo(Inteiro(a, 0))});
}

// The key must match exactly, in upper case. The dates are the first and last day of the current
// year, and any other key returns an empty value.
Variant TVornFieldExpressions::SugerirDataIniFimExerc(const Args& a) {
    const std::string chave = Texto(a, 0);
    const int ano = fw::Data::Hoje().Ano();
    if (chave == "DATAINICIAL") return fw::Data(ano, 1, 1);
    if (chave == "DATAFINAL") return fw::Data(ano, 12, 31);
    return {};
}

// ---- Charts, masks and classifications ----

Variant TVornFieldExpressions::TemPlanoEspec(const Args& a) {
    return TemRegistroDaEmpresa("PLANOESPEC", Inteiro(a, 0));
}

// True while no account of the company is classified as exactly the group number. The number is
// bound as text: group 3 looks for "3" and does not match "3.1".
Variant TVornFieldExpressions::HabilitarMascaraPlanoEspec(const Args& a) {
    return !Sql().PegarTemRegistro("PLANOESPEC", "CODIGOEMPRESA",
                                   "CODIGOEMPRESA = :pEmpresa AND CLASSIFCONTA = :pGrupo",
                                   {Longo(Inteiro(a, 0)), std::to_string(Inteiro(a, 1))});
}

Variant TVornFieldExpressions::HabilitarMascaraPlanoPadrao(const Args& a) {
    const auto padrao = Inteiro(a, 0);
    // Chart 0 is no chart, so nothing can conflict with the mask.
    if (padrao == 0) return true;
    const std::string grupo = std::to_string(Inteiro(a, 1));
    if (Sql().PegarTemRegistro("PLANOPADRAO", "CODIGOPADRAO",
                               "CODIGOPADRAO = :pPadrao AND CLASSIFCONTA = :pGrupo", {Longo(padrao), grupo}))
        return false;
    // Accounts in the company charts count too: the mask stays closed if any company on this
    // standard chart has the group. The values follow the order in which the names appear in this
    // condition, group first.
    return !Sql().PegarTemRegistro(
        "PLANOESPEC PE JOIN CFGEMPRESACTB CFG ON CFG.CODIGOEMPRESA = PE.CODIGOEMPRESA", "PE.CODIGOEMPRESA",
        "PE.CLASSIFCONTA = :pGrupo AND CFG.CODIGOPADRAO = :pPadrao", {grupo, Longo(padrao)});
}

// The answer is negated: true means the company has no cost centre with exactly this
// classification.
Variant TVornFieldExpressions::ClassificacaoUsaCentroCusto(const Args& a) {
    return !Sql().PegarTemRegistro("CENTROCUSTO", "CODIGOEMPRESA",
                                   "CODIGOEMPRESA = :pEmpresa AND CLASSIFCENTROCUSTO = :pClassif",
                                   {Longo(Inteiro(a, 0)), Texto(a, 1)});
}

// Falls back to the classification itself when there is no mask to give, so the caller gets some
// text in either case.
Variant TVornFieldExpressions::PegarMascaraCfgEmp(const Args& a) {
    const std::string classificacao = Texto(a, 0);
    return MascaraCentroCusto(classificacao, Arg(a, 1)).value_or(classificacao);
}

Variant TVornFieldExpressions::FormataMaskClassif(const Args& a) {
    const Variant empresa = Arg(a, 0);
    // Unlike PegarMascaraCfgEmp, an unreadable company is an error here, and the message quotes
    // the text received.
    if (!ComoInteiro(empresa))
        throw fw::ENError(fmt::format("Código da empresa inválido para formatar a classificação do centro de "
                                      "custo: \"{}\"",
                                      empresa.AsString()));
    const std::string classificacao = Texto(a, 1);
    // Only the first character chooses the mask. An empty classification is allowed, since
    // substr(0, 1) then yields an empty view and group 1 is used.
    const auto mascara = MascaraCentroCusto(std::string_view(classificacao).substr(0, 1), empresa);
    // An empty mask is treated like no mask, and the text goes back unformatted.
    if (!mascara || mascara->empty()) return classificacao;
    return fw::FormatarClassificacao(*mascara, classificacao);
}

Variant TVornFieldExpressions::PegarMascaraPlContasRef(const Args& a) {
    return TextoPorCodigo("PLANOREFERENCIAL", "MASCCLASSIF", "CODIGOPLANOREFER", Inteiro(a, 0));
}

Variant TVornFieldExpressions::PegarMascaraDre(const Args& a) {
    return TextoPorCodigo("CFGDRE", "MASCCLASSIFDRE", "CODIGODRE", Inteiro(a, 0));
}

Variant TVornFieldExpressions::PegarMascaraCfgGrupoEmpHold(const Args& a) {
    return TextoPorCodigo("PLANOGRUPOEMPRESACFG", "MASCCLASSIFPLANO", "CODIGOPLANOGRUPOEMP", Inteiro(a, 0));
}

// True while the plan has no accounts in PLANOGRUPOEMPRESACONTAS, and also when no plan has been
// given.
Variant TVornFieldExpressions::UsaPlanoContasHolding(const Args& a) {
    if (Texto(a, 0).empty()) return true;
    return !Sql().PegarTemRegistro("PLANOGRUPOEMPRESACONTAS", "CODIGOPLANOGRUPOEMP",
                                   "CODIGOPLANOGRUPOEMP = :pPlano", {Longo(Inteiro(a, 0))});
}

Variant TVornFieldExpressions::PegarCodigoPlanoGrupoEmp(const Args& a) {
    const auto relacao = Inteiro(a, 0);
    // No relation chosen gives plan 0 directly, the same answer as a relation whose plan does not
    // read as an integer.
    if (relacao == 0) return 0;
    return Longo(Inteiro(Sql().PegarValorCampo("RELACAOEMPCONSOLIDADAS", "CODIGOPLANOGRUPOEMP",
                                               "CODIGORELACAOEMP = :pRelacao", {Longo(relacao)})));
}

Variant TVornFieldExpressions::PlEspRegraAudCtbTemRegistro(const Args& a) {
    return TemRegistroDaEmpresa("PLESPREGRAAUDCTB", Inteiro(a, 0));
}

Variant TVornFieldExpressions::PegarDescricaoHistorico(const Args& a) {
    return TextoPorCodigo("HISTORICOCTB", "DESCRHISTCTB", "CODIGOHISTCTB", Inteiro(a, 0));
}

Variant TVornFieldExpressions::IncrementarValor(const Args& a) {
    const std::string tabela = Texto(a, 0);
    const std::string referencia = Texto(a, 1);
    // The first four characters of the reference are dropped as a prefix: "ABC.CODIGO" leaves
    // "CODIGO". A reference of four characters or fewer leaves an empty field name.
    const std::string campo = referencia.size() > 4 ? referencia.substr(4) : std::string();
    // Both names come from the rule; only plain identifiers may reach the text of the query.
    if (!fw::EhIdentificadorSQL(tabela))
        throw fw::EValorSQLInvalido("Nome de tabela inválido: \"" + fw::TrechoParaMensagem(tabela) + "\"");
    return Longo(Sql().PegarProximoCodigoSomente(tabela, campo, "CODIGOEMPRESA = :pEmpresa", 0, 1,
                                                 {Longo(Inteiro(a, 2))}));
}

// ---- Financial statements ----

Variant TVornFieldExpressions::PegarTipoContaDre(const Args& a) {
    // Arguments are the statement plan and then its line. The result is always a number, with 0
    // when the stored type does not read as an integer.
    return Longo(
        Inteiro(Sql().PegarValorCampo("DRE", "TIPOCONTADRE", "CODIGODRE = :pPlano AND CONTADRE = :pLinha",
                                      {Longo(Inteiro(a, 0)), Longo(Inteiro(a, 1))})));
}

Variant TVornFieldExpressions::HabilitarDemonstCtbContaPlanoEspec(const Args& a) {
    const std::string classificacao = Texto(a, 0);
    const std::string demonstrativo = Texto(a, 2);
    // Arguments are classification, company and statement name. With any of them empty the answer
    // is false before the company's configuration is loaded.
    if (classificacao.empty() || Texto(a, 1).empty() || demonstrativo.empty()) return false;
    const int empresa = Int(a, 1);
    const int tipoGrupo = fw::PegarDadosCfgPlanoEspec(Con(), empresa).TipoGrupoDaClassificacao(classificacao);
    return GrupoNoDemonstrativo(tipoGrupo, demonstrativo,
                                [empresa](auto& util) { util.AtualizarDemonstrativosPlanoEspec(empresa); });
}

// Takes the same argument positions as the company chart version, with the standard chart in place
// of the company. Empty arguments need no test of their own: a chart or group that is missing
// yields type -1 and passes through the same comparison.
Variant TVornFieldExpressions::HabilitarDemonstCtbContaPlanoPadrao(const Args& a) {
    const int padrao = Int(a, 1);
    const int tipoGrupo = TipoGrupoPlanoPadrao(padrao, Texto(a, 0));
    return GrupoNoDemonstrativo(tipoGrupo, Texto(a, 2),
                                [padrao](auto& util) { util.AtualizarDemonstrativosPlanoPadrao(padrao); });
}

// ---- Entries and functional currency ----

Variant TVornFieldExpressions::UtilizaMoedaFunc(const Args& a) {
    // Argument order is company, establishment and date; ValidaMoedaFunc has the date in second
    // place instead.
    return UtilizaMoedaFuncional(Int(a, 0), Int(a, 1), Arg(a, 2).AsData());
}

// Arguments are company, date and entry key. The establishment is taken from the entry, but the
// date is the one the rule passes, not the one stored with the entry.
Variant TVornFieldExpressions::ValidaMoedaFunc(const Args& a) {
    if (Texto(a, 0).empty() || Texto(a, 1).empty() || Texto(a, 2).empty()) return false;
    // Rules ask this on every line typed: the entry is read only when some establishment could answer yes.
    if (!fw::ControleOpcaoMoedaFuncional().AlgumaFilialUtilizaMoedaFunc(Int(a, 0), Arg(a, 1).AsData()))
        return false;
    const Variant estab = EstabDoLancamento(a, 2);
    // A null establishment means there is no such entry to judge, so the answer is false.
    if (estab.IsNull()) return false;
    return UtilizaMoedaFuncional(Int(a, 0), static_cast<int>(Inteiro(estab)), Arg(a, 1).AsData());
}

// Arguments are company and entry key. No date is compared: one option row with a currency for the
// entry's establishment is enough for true.
Variant TVornFieldExpressions::ValidaMoedaFuncSemData(const Args& a) {
    if (Texto(a, 0).empty() || Texto(a, 1).empty()) return false;
    const auto estab = Inteiro(EstabDoLancamento(a, 1));
    return Sql().PegarTemRegistro(
        "OPCAOMOEDAFUNCIONAL", "CODIGOMOEDA",
        "CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab AND CODIGOMOEDA IS NOT NULL",
        {Longo(Inteiro(a, 0)), Longo(estab)});
}

Variant TVornFieldExpressions::DiferencaVlrContabilGerencial(const Args& a) {
    const auto empresa = Inteiro(a, 0);
    const auto chave = Inteiro(a, 1);
    // Missing keys give a numeric zero, whereas a compared entry without difference gives an empty
    // value further down.
    if (empresa == 0 || chave == 0) return Decimal();
    const fw::Valores valores{Longo(empresa), Longo(chave)};
    constexpr std::string_view condicao = "CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB = :pChave";
    const Decimal contabil = Sql().PegarValorCampo("LCTOCTB", "VALORLCTOCTB", condicao, valores).AsDecimal();
    // One accounting entry may be split over several LCTOGER rows, so they are summed before the
    // comparison.
    const Decimal gerencial =
        Sql().PegarValorCampo("LCTOGER", "SUM(VALORLCTOGER)", condicao, valores).AsDecimal();
    // Rounded before the zero test, so that a residue below the rounding precision does not count.
    // An entry of 100.00 with managerial rows of 60.00 and 30.00 returns 10.00; with 60.00 and
    // 40.00 it returns an empty value.
    const Decimal diferenca = fw::RoundValor(contabil - gerencial);
    if (diferenca.IsZero()) return {};
    return diferenca;
}

// ---- Other registers ----

Variant TVornFieldExpressions::PegarTipoExploracao(const Args& a) {
    return Sql().PegarValorCampo("CONTRATOEXPLORACAO", "TIPOEXPLORACAO", kCondicaoContrato, ChaveContrato(a));
}

Variant TVornFieldExpressions::PegarTotalPercentualRateado(const Args& a) {
    const auto contrato = Sql().PegarValoresCampo("CONTRATOEXPLORACAO", "TIPOEXPLORACAO, PERCEXPLORACAO",
                                                  kCondicaoContrato, ChaveContrato(a));
    // An unknown contract has nothing apportioned, so the result is 0.
    if (contrato.empty()) return Decimal();
    // Type 1 counts as fully apportioned, and its detail rows are not read.
    if (Inteiro(contrato[0]) == 1) return Decimal(100);

    const Decimal rateado = Sql()
                                .PegarValorCampo("CONTRATOEXPLORACAODET", "SUM(PERCRATEIOCONTRAPARTE)",
                                                 kCondicaoContrato, ChaveContrato(a))
                                .AsDecimal();
    // Argument 2 is the percentage supplied by the rule; it is combined with the contract's own
    // percentage and the sum already stored in the detail rows.
    return TVornContratoExploracaoFuncoes::CalcularPercentualRateado(Arg(a, 2).AsDecimal(),
                                                                     contrato[1].AsDecimal(), rateado);
}

Variant TVornFieldExpressions::PegarValorEliminacao(const Args& a) {
    return fw::GetValorEliminacao(Con(), Int(a, 0), Int(a, 1), Inteiro(a, 2));
}

Variant TVornFieldExpressions::PegarRenegociacao(const Args& a) {
    const auto maximos =
        Sql().PegarValoresCampo("RENEGOCIACAOEMPRESTIMO", "MAX(CODIGORENEGOCIACAO), MAX(DATARENEGOCIACAO)",
                                "CODIGOEMPRESA = :pEmpresa AND CODIGOACORDO = :pAcordo",
                                {Longo(Inteiro(a, 0)), Longo(Inteiro(a, 1))});
    // An aggregate query without GROUP BY returns a row even when nothing matches, with null
    // maxima. The null test is therefore what detects an agreement without renegotiations, and the
    // result is then an empty text.
    if (maximos.empty() || maximos[0].IsNull()) return std::string();
    return "Renegociação em: " + maximos[1].AsData().ToString() + ", Código: " + maximos[0].AsString();
}

Variant TVornFieldExpressions::BuscarTipoPesquisa(const Args& a) {
    return Longo(Inteiro(Sql().PegarValorCampo("CONFIGIBGE", "TIPOPESQUISA", "CODIGOEMPRESA = :pEmpresa",
                                               {Longo(Inteiro(a, 0))})));
}

Variant TVornFieldExpressions::AtivarNexxera(const Args&) {
    return fw::SessaoAtual().Config().GetAtivarNexxera();
}

Variant TVornFieldExpressions::TesteConfig(const Args&) {
    return std::string(R"({"campo1":"1","campo2":"2"})");
}

namespace {

using Metodo = Variant (*)(const Args&);

// The constructor below registers just these entries, so a new method stays out of reach of the
// rules until it has a line here. Metodo is a plain function pointer, which requires the methods
// to be static.
constexpr std::pair<std::string_view, Metodo> kFuncoes[] = {
    {"PEGARTEMLOTECTB", &TVornFieldExpressions::PegarTemLoteCtb},
    {"EMPRESAINFORMALOTECTB", &TVornFieldExpressions::EmpresaInformaLoteCtb},
    {"EMPRESAINFORMAORIGEM", &TVornFieldExpressions::EmpresaInformaOrigem},
    {"USACENTROCUSTO", &TVornFieldExpressions::UsaCentroCusto},
    {"USAPLANOPADRAO", &TVornFieldExpressions::UsaPlanoPadrao},
    {"INTERVALOPLANOPADRAOMAX", &TVornFieldExpressions::IntervaloPlanoPadraoMax},
    {"VALIDARMODULOATUAL", &TVornFieldExpressions::ValidarModuloAtual},
    {"PEGARFORMAGERACAOPLANOCONTA", &TVornFieldExpressions::PegarFormaGeracaoPlanoConta},
    {"SUGERIRDATAINIFIMEXERC", &TVornFieldExpressions::SugerirDataIniFimExerc},
    {"TEMPLANOESPEC", &TVornFieldExpressions::TemPlanoEspec},
    {"TEMLCTOCTB", &TVornFieldExpressions::TemPlanoEspec},
    {"PEGARLCTOCTBNUREX", &TVornFieldExpressions::TemPlanoEspec},
    {"HABILITARMASCARAPLANOESPEC", &TVornFieldExpressions::HabilitarMascaraPlanoEspec},
    {"HABILITARMASCARAPLANOPADRAO", &TVornFieldExpressions::HabilitarMascaraPlanoPadrao},
    {"CLASSIFICACAOUSACENTROCUSTO", &TVornFieldExpressions::ClassificacaoUsaCentroCusto},
    {"PEGARMASCARACFGEMP", &TVornFieldExpressions::PegarMascaraCfgEmp},
    {"FORMATAMASKCLASSIF", &TVornFieldExpressions::FormataMaskClassif},
    {"PEGARMASCARAPLCONTASREF", &TVornFieldExpressions::PegarMascaraPlContasRef},
    {"PEGARMASCARADRE", &TVornFieldExpressions::PegarMascaraDre},
    {"PEGARMASCARACFGGRUPOEMPHOLD", &TVornFieldExpressions::PegarMascaraCfgGrupoEmpHold},
    {"USAPLANOCONTASHOLDING", &TVornFieldExpressions::UsaPlanoContasHolding},
    {"PEGARCODIGOPLANOGRUPOEMP", &TVornFieldExpressions::PegarCodigoPlanoGrupoEmp},
    {"PLESPREGRAAUDCTBTEMREGISTRO", &TVornFieldExpressions::PlEspRegraAudCtbTemRegistro},
    {"PEGARDESCRICAOHISTORICO", &TVornFieldExpressions::PegarDescricaoHistorico},
    {"INCREMENTARVALOR", &TVornFieldExpressions::IncrementarValor},
    {"PEGARTIPOCONTADRE", &TVornFieldExpressions::PegarTipoContaDre},
    {"HABILITARDEMONSTCTBCONTAPLANOESPEC", &TVornFieldExpressions::HabilitarDemonstCtbContaPlanoEspec},
    {"HABILITARDEMONSTCTBCONTAPLANOPADRAO", &TVornFieldExpressions::HabilitarDemonstCtbContaPlanoPadrao},
    {"UTILIZAMOEDAFUNC", &TVornFieldExpressions::UtilizaMoedaFunc},
    {"VALIDAMOEDAFUNC", &TVornFieldExpressions::ValidaMoedaFunc},
    {"VALIDAMOEDAFUNCSEMDATA", &TVornFieldExpressions::ValidaMoedaFuncSemData},
    {"DIFERENCAVLRCONTABILGERENCIAL", &TVornFieldExpressions::DiferencaVlrContabilGerencial},
    {"PEGARTIPOEXPLORACAO", &TVornFieldExpressions::PegarTipoExploracao},
    {"PEGARTOTALPERCENTUALRATEADO", &TVornFieldExpressions::PegarTotalPercentualRateado},
    {"PEGARVALORELIMINACAO", &TVornFieldExpressions::PegarValorEliminacao},
    {"PEGARRENEGOCIACAO", &TVornFieldExpressions::PegarRenegociacao},
    {"BUSCARTIPOPESQUISA", &TVornFieldExpressions::BuscarTipoPesquisa},
    {"ATIVARNEXXERA", &TVornFieldExpressions::AtivarNexxera},
    // The framework keeps no registry of named configurations; the rules reach this one as a function.
    {"TESTECONFIG", &TVornFieldExpressions::TesteConfig},
};

// The registrations live as long as the library: unloading it removes exactly these, leaving another
// library's registration of the same name in place.
class RegistrosFuncoes {
public:
    // The lambda holds its own copy of the function pointer and drops the rule context, which none
    // of these methods takes.
    RegistrosFuncoes() {
        for (const auto& [nome, metodo] : kFuncoes)
            registros_.push_back(std::make_unique<fw::RegistroFuncaoRegra>(
                std::string(nome), [m = metodo](const Args& a, const fw::ContextoRegra&) { return m(a); }));
    }

private:
    // Held by pointer so that a registration keeps its address while the vector grows; destroying
    // the vector ends the registrations.
    std::vector<std::unique_ptr<fw::RegistroFuncaoRegra>> registros_;
};

// Built during static initialisation, when the library loads. kFuncoes is constexpr and so is
// ready by then, whatever the order of the other static objects.
const RegistrosFuncoes registrosFuncoes;

} // namespace

} // namespace vorn
