/*
 * Declares the screen that edits how a company's closing entries zero its result accounts,
 * registers it at static initialisation and holds its rules. The chart's nine group types, read
 * through TiposGrupo and cached for one company, drive the rest: they decide which group switches
 * can be edited, which are forced off before a save and what the client is told. A save passes
 * through ValidarDado, which first writes the automatic values, then runs the base checks, and
 * last compares the counterpart account and the listed classifications with the accounts in
 * PLANOESPEC.
 */
#include "configuration/company/VornDMCfgZeramentoCtb_U.h"

#include "configuration/company/MensagensOpcoesEmpresa.h"
#include "configuration/company/TelasOpcoes.h"
#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/base/Texto.h"
#include "framework/data/Dicionario.h"
#include "framework/db/Filtros.h"
#include "framework/dm/ReferenciasTela.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kClasseDMCfgZeramentoCtb = "TVornDMCfgZeramentoCtb";
// Group type that UsaTipoGrupo3 looks for in the chart. The JSON keys and the method name carry
// the same 3 as plain text, so a change here does not reach them.
constexpr int kGrupoResultado = 3;

// Group 4 gives "ZERAGRUPO4". Callers pass 1 to 9, the columns the declaration adds in its loop.
std::string CampoZeraGrupo(int grupo) {
    return fmt::format("ZERAGRUPO{}", grupo);
}

// Both history fields start from one dictionary definition and differ in caption, hint and link.
// The campo argument must be the column the definition is used for, since it replaces the link
// that came with the dictionary entry.
fw::TnFieldDefinicao Historico(std::string caption, std::string hint, std::string campo) {
    auto def = fw::GetDefinicao("CODIGOHISTCTBATIVO");
    def.caption = std::move(caption);
    def.hint = std::move(hint);
    def.required = true;
    def.camposLigacao = std::move(campo);
    return def;
}

fw::TnFieldDefinicao Complemento(std::string caption) {
    return {.caption = std::move(caption), .tipo = fw::TipoCampo::String, .tamanho = 300};
}

fw::DeclaracaoTela MontarDeclaracaoDMCfgZeramentoCtb() {
    fw::DeclaracaoTela d{
        .tabela = "CFGZERAMENTOCTB",
        .chave = "CODIGOEMPRESA",
        .verificaSelecao = "CodigoEmpresa",
        // The standard chart declares the table: a counterpart account in use is not deactivated.
        .tabelaPropria = false,
        .menus = {{.categoria = "40 Utilitários\\120 Zeramento",
                   .caption = "Configuração dos Zeramentos Contábeis",
                   .ordem = 10},
                  {.modulos = {fw::ModuloSistema::Nurex},
                   .categoria = "05 Utilitários\\105 Zeramento",
                   .caption = "Configuração dos Zeramentos Contábeis",
                   .ordem = 1,
                   .controlaDireito = false}},
        .consulta =
            fw::ConsultaTela{.classe = "TVornDCCfgZeramentoCtb",
                             .menus = {{.modulos = {fw::ModuloSistema::Nurex, fw::ModuloSistema::Vorn},
                                        .categoria = "05 Utilitários\\105 Zeramento\\00 Consultas",
                                        .caption = "Configuração dos Zeramentos Contábeis",
                                        .ordem = 1,
                                        .controlaDireito = false}}},
    };
    fw::TnFieldDefinicao tipo{.caption = "Tipo Lançamento Contábil",
                              .tipo = fw::TipoCampo::Smallint,
                              .required = true,
                              .listaValores = "Partida Simples=1;Partida Dobrada=2"};
    // The definition is borrowed from CONTACTB, so its link has to be redirected to this table's
    // own column. The company is part of the link because an account is identified by company and
    // number together, as in ValidarContrapartida.
    auto conta = fw::GetDefinicao("CONTACTB");
    conta.caption = "Conta de Contrapartida";
    conta.hint = "Informe conta que servirá como contrapartida para os lançamentos de zeramento";
    conta.required = true;
    conta.camposLigacao = "CODIGOEMPRESA;CONTACTBCONPART";
    d.campos = {{.nome = "CODIGOEMPRESA", .required = true},
                {.nome = "TIPOLCTOCTB", .definicao = std::move(tipo)},
                {.nome = "CONTACTBCONPART", .definicao = std::move(conta)},
                {.nome = "CODIGOHISTCTBCONPART",
                 .definicao = Historico("Histórico para Contrapartida",
                                        "Informe o código do histórico contábil para contrapartida",
                                        "CODIGOHISTCTBCONPART")},
                {.nome = "COMPLHISTCONPART", .definicao = Complemento("Complemento para Contrapartida")},
                {.nome = "CODIGOHISTCTBCONREST",
                 .definicao = Historico("Histórico para Conta Resultado",
                                        "Informe o código do histórico contábil para conta resultado",
                                        "CODIGOHISTCTBCONREST")},
                {.nome = "COMPLHISTCONREST", .definicao = Complemento("Complemento para Conta Resultado")}};
    // The lookup leaves the group switches out.
    for (int grupo = 1; grupo <= 9; ++grupo)
        d.campos.push_back({.nome = CampoZeraGrupo(grupo),
                            .definicao = fw::DefinicaoSimNao(
                                fmt::format("Zerar Grupo {}", grupo), "0",
                                "Informe se deseja efetuar o zeramento nas contas contábeis deste grupo"),
                            .naConsulta = false});
    // The lookup hands back the classification (CLASSIFCONTA), not the account number, and accepts
    // several picks. The resulting text is what ValidarOutrasClassificacoes later splits into
    // single values and ranges.
    d.campos.push_back(
        {.nome = "ZERAGRUPOOUTROS",
         .definicao =
             fw::TnFieldDefinicao{.caption = "Outras Classificações",
                                  .hint = "Informe outras classificações que deseja efetuar o zeramento",
                                  .tipo = fw::TipoCampo::String,
                                  .tamanho = 300,
                                  .classeConsulta = "VornDCPlanoEspec",
                                  .classeCadastro = "VornDMPlanoEspec",
                                  .camposChave = "CodigoEmpresa;CLASSIFCONTA",
                                  .camposLigacao = "CODIGOEMPRESA;ZERAGRUPOOUTROS",
                                  .campoResultado = "CLASSIFCONTA",
                                  .multiSelecao = true},
         .naConsulta = false});
    d.campos.push_back(
        {.nome = "GERALCTOAUTO", .definicao = fw::DefinicaoSimNao("Gerar Lançamento Automático")});
    return d;
}

} // namespace

// ---- Result groups of the company chart ----

// The screen opens on the selected company, so an empty screen answers for it before the global.
int TVornDMCfgZeramentoCtb::EmpresaAtual() const {
    // The cast only serves to read the row from a const method; nothing is changed through it.
    const auto* campo = const_cast<TVornDMCfgZeramentoCtb*>(this)->CDS().FindField("CODIGOEMPRESA");
    // The field must exist, the data set must be open and the company filled in; if one of these
    // fails, the selection is asked, and after it the global.
    if (campo && campo->DataSet().Active() && !campo->IsNull()) return campo->AsInteger();
    if (const auto selecionada = GetSessao().Selecao().GetParam("CodigoEmpresa"); !selecionada.IsNull())
        return selecionada.AsInt();
    return static_cast<int>(GetSessao().GetGlobais().LerInteiro("gCodigoEmpresa"));
}

// Position 0 holds the type of group 1, position 8 that of group 9. The reference returned points
// at the one cache, so a call for another company overwrites what an earlier caller still holds.
const std::array<int, 9>& TVornDMCfgZeramentoCtb::TiposGrupo(int empresa) const {
    // An empty optional equals no number, so the first call reads the chart whatever the company
    // code is.
    if (empresaCache_ == empresa) return tiposCache_;
    tiposCache_.fill(0);
    const auto cfg = fw::PegarDadosCfgPlanoEspec(GetSessao().GetConexao(), empresa);
    // A company without group types keeps the zeros filled in above: none of its groups counts as
    // a result group, and all nine switches end up locked and off.
    if (cfg.TipoGrupos)
        for (std::size_t i = 0; i < tiposCache_.size(); ++i) {
            const auto& tipo = (*cfg.TipoGrupos)[i];
            tiposCache_[i] = tipo.IsNull() ? 0 : tipo.AsInt();
        }
    empresaCache_ = empresa;
    return tiposCache_;
}

// Accepts exactly the prefix and one digit, with the prefix in either case: "tipogrupo3" asks for
// group 3, at position 2 of the array. "TIPOGRUPO10" is one character too long and "TIPOGRUPO0" is
// out of range, so both give false without reading the chart.
bool TVornDMCfgZeramentoCtb::UsaTipoGrupo3(std::string_view campo) const {
    constexpr std::string_view prefixo = "TIPOGRUPO";
    if (campo.size() != prefixo.size() + 1 || fw::MaiusculaASCII(campo.substr(0, prefixo.size())) != prefixo)
        return false;
    // A last character that is no digit also falls outside 1 to 9 and is refused by the next test;
    // 'A', for instance, gives 17.
    const int grupo = campo.back() - '0';
    if (grupo < 1 || grupo > 9) return false;
    return TiposGrupo(EmpresaAtual())[static_cast<std::size_t>(grupo - 1)] == kGrupoResultado;
}

// Without the reset, a group type changed in the chart of the same company would go unnoticed,
// because TiposGrupo compares nothing but the company code.
void TVornDMCfgZeramentoCtb::LimparChaveConfig() {
    TnDMClientDataSet::LimparChaveConfig();
    empresaCache_.reset();
}

// The nine answers concern the same company, so the first one may read the chart and the others
// come from the cache.
nlohmann::json TVornDMCfgZeramentoCtb::PegarJsonConfigExtra() const {
    auto json = TnDMClientDataSet::PegarJsonConfigExtra();
    for (int grupo = 1; grupo <= 9; ++grupo)
        json[fmt::format("TipoGrupo{}EhTipo3", grupo)] = UsaTipoGrupo3(fmt::format("TIPOGRUPO{}", grupo));
    return json;
}

// ---- Screen ----

void TVornDMCfgZeramentoCtb::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& ds = CDS();
    // Each of these events can put another row, or other values, under the controls, so the
    // enabling is worked out again after it.
    for (const auto evento :
         {fw::Evento::AfterOpen, fw::Evento::AfterScroll, fw::Evento::AfterInsert, fw::Evento::AfterCancel})
        fw::DepoisDoEvento(ds, evento, [this] { ConfigurarCampos(); });
    // The entry type decides on the result-account history, and the company decides whose chart
    // supplies the group types.
    for (const char* nome : {"TIPOLCTOCTB", "CODIGOEMPRESA"})
        fw::DepoisDaAlteracao(ds.FieldByName(nome), [this] { ConfigurarCampos(); });
}

// A group's switch is editable only for a result group; the result-account history only for single entries.
void TVornDMCfgZeramentoCtb::ConfigurarCampos() {
    for (int grupo = 1; grupo <= 9; ++grupo)
        EdEnabledField(CampoZeraGrupo(grupo), UsaTipoGrupo3(fmt::format("TIPOGRUPO{}", grupo)));
    const auto& tipo = CDS().FieldByName("TIPOLCTOCTB");
    // Only 2 (double entry) closes the history fields. A type not filled in yet counts as single,
    // so a new row starts with them open.
    const bool simples = tipo.IsNull() || tipo.AsInteger() != 2;
    EdEnabledField("CODIGOHISTCTBCONREST", simples);
    EdEnabledField("COMPLHISTCONREST", simples);
}

// Switches of groups that are not result groups are off; a double entry has no result-account history.
void TVornDMCfgZeramentoCtb::PreencherAutomaticos() {
    // ConfigurarCampos merely sets what can be edited; the stored values are brought into line
    // here, for example when a switch was turned on before the row's company was changed.
    auto& ds = CDS();
    for (int grupo = 1; grupo <= 9; ++grupo)
        if (!UsaTipoGrupo3(fmt::format("TIPOGRUPO{}", grupo)))
            fw::GravarAutomatico(ds.FieldByName(CampoZeraGrupo(grupo)), fw::Variant("0"));
    const auto& tipo = ds.FieldByName("TIPOLCTOCTB");
    // A missing type changes nothing here. For a double entry the history code becomes 0 while its
    // complement becomes null.
    if (!tipo.IsNull() && tipo.AsInteger() == 2) {
        fw::GravarAutomatico(ds.FieldByName("CODIGOHISTCTBCONREST"), fw::Variant(0));
        fw::GravarAutomatico(ds.FieldByName("COMPLHISTCONREST"), fw::Variant());
    }
    // Quotes never reach the classification filter.
    auto& outras = ds.FieldByName("ZERAGRUPOOUTROS");
    // The field is written only when a quote is found, so text without one is left untouched.
    // "3.1'" becomes "3.1".
    if (!outras.IsNull() && outras.AsString().find('\'') != std::string::npos) {
        auto texto = outras.AsString();
        std::erase(texto, '\'');
        fw::GravarAutomatico(outras, fw::Variant(texto));
    }
}

// The automatic values go in first so that the checks after them judge what will really be saved.
// ValidarOutrasClassificacoes in particular relies on the quotes being gone by then.
void TVornDMCfgZeramentoCtb::ValidarDado() {
    PreencherAutomaticos();
    TnDMClientDataSet::ValidarDado();
    ValidarContrapartida();
    ValidarOutrasClassificacoes();
}

// Looks the account up in the row's own company. An account absent from that chart gives null and
// is refused with the same message as one whose TIPOCONTA is not 2.
void TVornDMCfgZeramentoCtb::ValidarContrapartida() {
    const auto& ds = CDS();
    const auto tipo = GetSessao().SQL().PegarValorCampo(
        "PLANOESPEC", "TIPOCONTA", "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
        {ds.FieldByName("CODIGOEMPRESA").Value(), ds.FieldByName("CONTACTBCONPART").Value()});
    if (tipo.IsNull() || tipo.AsInt() != 2)
        throw fw::EnField("CONTACTBCONPART", msg::ContrapartidaNaoAnalitica);
}

// Every classification listed must be in the company chart, each on its own (a range needs one account in
// it); a bare group is the switches' business.
void TVornDMCfgZeramentoCtb::ValidarOutrasClassificacoes() {
    const auto& ds = CDS();
    const auto& campo = ds.FieldByName("ZERAGRUPOOUTROS");
    const auto texto = campo.IsNull() ? std::string() : fw::Trim(campo.AsString());
    if (texto.empty()) return;
    // The length is that of the whole trimmed text: "31" stops here, while "3.1" goes on to be
    // looked up in the chart.
    if (texto.size() < 3) throw fw::EnField("ZERAGRUPOOUTROS", msg::OutrasClassifPrimeiroNivel);
    std::vector<std::pair<std::string, std::string>> itens;
    // A parser error is turned into a field error, so the user is led to the field with the same
    // message as for an unknown classification.
    try {
        itens = fw::ParseIntervalo(texto, fw::TipoFiltro::Texto);
    } catch (const fw::ENError&) {
        throw fw::EnField("ZERAGRUPOOUTROS", msg::OutrasClassifInexistente);
    }
    if (itens.empty()) throw fw::EnField("ZERAGRUPOOUTROS", msg::OutrasClassifInexistente);
    const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    for (const auto& [de, ate] : itens) {
        // A single value arrives as a pair with equal ends and needs an exact match. A range
        // includes both ends and compares as text: "3.1" to "3.2" is accepted when, say, "3.1.05"
        // exists. The first item without an account ends the save.
        const bool existe =
            de == ate
                ? GetSessao().SQL().PegarTemRegistro("PLANOESPEC", "CONTACTB",
                                                     "CODIGOEMPRESA = :pEmpresa AND CLASSIFCONTA = :pClassif",
                                                     {empresa, fw::Variant(de)})
                : GetSessao().SQL().PegarTemRegistro(
                      "PLANOESPEC", "CONTACTB",
                      "CODIGOEMPRESA = :pEmpresa AND CLASSIFCONTA BETWEEN :pDe AND :pAte",
                      {empresa, fw::Variant(de), fw::Variant(ate)});
        if (!existe) throw fw::EnField("ZERAGRUPOOUTROS", msg::OutrasClassifInexistente);
    }
}

// The declaration is built once, while statics are initialised, so it can hold nothing that
// depends on a session or company; that part is left to ConfigurarCampos.
static const fw::RegistrarCadastro<TVornDMCfgZeramentoCtb> regDMCfgZeramentoCtb{
    kClasseDMCfgZeramentoCtb, MontarDeclaracaoDMCfgZeramentoCtb()};

// -1 in a closing history leaves the closing rows without history and complement (the closing reads it so).
static const fw::RegistrarLigacaoLivre livreHistConPartDMCfgZeramentoCtb{
    {.tabela = "CFGZERAMENTOCTB",
     .campo = "CODIGOHISTCTBCONPART",
     .motivo = "-1: lançamentos de zeramento sem histórico",
     .nenhum = {fw::Variant(-1)}}};
// The exemption is given per column, so the result-account history needs an entry of its own
// beside the counterpart's.
static const fw::RegistrarLigacaoLivre livreHistConRestDMCfgZeramentoCtb{
    {.tabela = "CFGZERAMENTOCTB",
     .campo = "CODIGOHISTCTBCONREST",
     .motivo = "-1: lançamentos de zeramento sem histórico",
     .nenhum = {fw::Variant(-1)}}};

} // namespace vorn
