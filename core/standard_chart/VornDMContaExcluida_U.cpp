/*
 * Lets a company switch accounts of its standard chart off and on again, with one CONTAEXCLUIDA
 * row for each account switched off. A new row is checked by ValidarDado against the company's
 * configuration, and SincroCopiarDados then takes the account out of PLANOESPEC within the same
 * save. Deleting the row switches the account back on, after VerificarHabilitacao has agreed. The
 * two directions mirror each other: accounts leave from the bottom of the tree upwards and return
 * from the top downwards. Company settings come through Cfg, which caches them by company code.
 */
#include "core/standard_chart/VornDMContaExcluida_U.h"

#include "core/standard_chart/VornDesativarContaEmpresa_U.h"

#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/Classificacao.h"
#include "framework/accounting/MensagensPlano.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {

namespace {

constexpr const char* kCaptionDMContaExcluida = "Habilitar / Desabilitar Contas Desativadas Manual";

constexpr std::string_view kContaEmZeramento =
    "A conta {} não pode ser desativada, a mesma encontra-se em uso no Zeramento de Saldos Contabéis";
// fmt::runtime is needed because the text arrives as a parameter and cannot be checked at compile
// time. Account 1234 turns kContaEmZeramento into "A conta 1234 não pode ser desativada, ...".
std::string Mensagem(std::string_view texto, std::int64_t conta) {
    return fmt::format(fmt::runtime(texto), conta);
}

// The classification and its ancestors up to the first level; with `propria` false, the ancestors only.
std::vector<std::string> ClassificacoesAcima(std::string classificacao, bool propria) {
    // For "1.2.03" the list is "1.2.03", "1.2", "1" with propria true and "1.2", "1" with it
    // false. A first-level classification without itself gives an empty list, which callers must
    // handle.
    std::vector<std::string> lista;
    if (!propria) classificacao = fw::RetirarUltimoNivelClassificacao(classificacao);
    for (; !classificacao.empty(); classificacao = fw::RetirarUltimoNivelClassificacao(classificacao))
        lista.push_back(classificacao);
    return lista;
}

} // namespace

// CODIGOPADRAO is part of the key but hidden, so the user cannot type it; PreencherCodigoPadrao
// supplies it. The object must stay above the registration at the end, which reads it during
// static initialisation in order of definition.
const fw::DeclaracaoTela kDeclContaExcluida{
    .tabela = "CONTAEXCLUIDA",
    .chave = "CODIGOEMPRESA;CODIGOPADRAO;CONTACTB",
    .campos = {{.nome = "CODIGOEMPRESA"},
               {.nome = "CODIGOPADRAO", .visible = false},
               {.nome = "CONTACTB", .dicionario = "CONTACTBPADRAO"}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "10 Cadastros\\40 Contas Desativadas",
               .caption = kCaptionDMContaExcluida,
               .ordem = 20,
               .atalho = "Shift+Ctrl+X"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCContaExcluida",
                                 .menus = {fw::EntradaConsulta(
                                     {.categoria = "01 Cadastros\\03 Contas Desativadas\\00 Consultas",
                                      .caption = kCaptionDMContaExcluida,
                                      .ordem = 2})}},
};

// ---- Configuration of the row's company ----

const TVornDMContaExcluida::CfgEmpresa& TVornDMContaExcluida::Cfg() {
    // Returns a reference to cfg_, which is overwritten when the row moves to another company.
    const auto& campo = CDS().FieldByName("CODIGOEMPRESA");
    // Without a company the settings fall back to the defaults: no standard chart, code 0 and
    // range 0..0. The key is cleared too, so the next company is read afresh.
    if (campo.IsNull()) {
        empresaCfg_.clear();
        cfg_ = {};
        return cfg_;
    }
    if (campo.AsString() == empresaCfg_) return cfg_;
    const auto lida = fw::PegarDadosCfgPlanoEspec(GetSessao().GetConexao(), campo.AsInteger());
    cfg_ = {.usaPlanoPadrao = lida.UsaPlanoPadrao,
            .codigoPadrao = lida.CodigoPadrao,
            .intervaloMin = lida.IntervaloMin,
            .intervaloMax = lida.IntervaloMax};
    // Stored after the read has succeeded: if the read throws, the old key and the old settings
    // still belong together.
    empresaCfg_ = campo.AsString();
    return cfg_;
}

bool TVornDMContaExcluida::UsaPlanoPadrao() {
    return Cfg().usaPlanoPadrao;
}

int TVornDMContaExcluida::CodigoPadrao() {
    return Cfg().codigoPadrao;
}

std::int64_t TVornDMContaExcluida::IntervaloMin() {
    return Cfg().intervaloMin;
}

std::int64_t TVornDMContaExcluida::IntervaloMax() {
    return Cfg().intervaloMax;
}

bool TVornDMContaExcluida::VerificarContaCtbZeramento() {
    const auto& cds = CDS();
    return GetSessao().SQL().PegarTemRegistro(
        "CFGZERAMENTOCTB", "CODIGOEMPRESA", "CODIGOEMPRESA = :pEmpresa AND CONTACTBCONPART = :pConta",
        {cds.FieldByName("CODIGOEMPRESA").Value(), cds.FieldByName("CONTACTB").Value()});
}

// ---- Editing ----

void TVornDMContaExcluida::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& cds = CDS();
    // Each after the framework's own handler.
    auto depoisInserir = cds.SetEvento(fw::Evento::AfterInsert, nullptr);
    // The earlier handler goes first because it may fill in the company, from which the chart code
    // is derived.
    cds.SetEvento(fw::Evento::AfterInsert,
                  [this, anterior = std::move(depoisInserir)](fw::TnClientDataSet& d) {
                      if (anterior) anterior(d);
                      PreencherCodigoPadrao();
                  });
    auto antesExcluir = cds.SetEvento(fw::Evento::BeforeDelete, nullptr);
    // VerificarHabilitacao refuses by throwing, and it does so before the row is removed, so a
    // refused row stays in place.
    cds.SetEvento(fw::Evento::BeforeDelete,
                  [this, anterior = std::move(antesExcluir)](fw::TnClientDataSet& d) {
                      if (anterior) anterior(d);
                      VerificarHabilitacao();
                  });
    // The chart is hidden on the screen: it follows the company typed on a new row.
    auto& empresa = cds.FieldByName("CODIGOEMPRESA");
    auto aoMudar = empresa.SetOnChange(nullptr);
    // Limited to new rows: on a saved one the chart code belongs to the key and must not be
    // rewritten.
    empresa.SetOnChange([this, anterior = std::move(aoMudar)](fw::TnField& f) {
        if (anterior) anterior(f);
        if (CDS().State() == fw::EstadoDataSet::Insert) PreencherCodigoPadrao();
    });
}

// A row that has no company yet gets code 0; the change handler on CODIGOEMPRESA replaces it once
// a company is entered.
void TVornDMContaExcluida::PreencherCodigoPadrao() {
    fw::GravarAutomatico(CDS().FieldByName("CODIGOPADRAO"), fw::Variant(CodigoPadrao()));
}

void TVornDMContaExcluida::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    const auto& cds = CDS();
    // Each refusal throws, so the checks below end at the first failure, and all of them mark the
    // account field.
    const auto recusar = [](std::string_view texto) { throw fw::EnField("CONTACTB", std::string(texto)); };
    if (!UsaPlanoPadrao()) recusar(fw::msg::VornSEmpresaNaoUsaPlanoPadrao);
    const auto& conta = cds.FieldByName("CONTACTB");
    // An empty account is the required-field check's.
    if (conta.IsNull()) return;
    // Both ends belong to the range: with 1000..4999, accounts 1000 and 4999 pass while 999 and
    // 5000 are refused.
    if (conta.AsInt64() < IntervaloMin() || conta.AsInt64() > IntervaloMax())
        recusar(fw::msg::VornSContraForaIntervaloPPadrao);
    // Catches a row whose chart code differs from the company's present one, such as a row saved
    // under chart 1 when the company now follows chart 2.
    if (cds.FieldByName("CODIGOPADRAO").AsInteger() != CodigoPadrao())
        recusar(fw::msg::VornSContaExcluidaCodPadraoInvalido);
    if (VerificarContaCtbZeramento()) recusar(Mensagem(kContaEmZeramento, conta.AsInt64()));
}

// ---- Deactivating: the saved row takes the account out of the company chart ----

void TVornDMContaExcluida::SincroCopiarDados(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroCopiarDados(alteracao);
    // Updates and deletions leave PLANOESPEC as it is; in particular, deleting the row does not
    // put the account back here.
    if (alteracao.tipo != fw::Alteracao::Tipo::Inserido) return;
    // Reads from the change being saved, not from the current row of the dataset.
    const auto valor = [&](std::string_view campo) {
        return Provider().PegarValorDelta(alteracao, campo, false);
    };
    const int empresa = valor("CODIGOEMPRESA").AsInt();
    const std::int64_t conta = valor("CONTACTB").AsInt64();
    const auto padrao = GetSessao().SQL().PegarValoresCampo("PLANOPADRAO", "TIPOCONTA, CLASSIFCONTA",
                                                            "CODIGOPADRAO = :pPadrao AND CONTACTB = :pConta",
                                                            {valor("CODIGOPADRAO"), fw::Variant(conta)});
    // The size test covers an account not found in the standard chart: the dependents check is
    // then skipped and the removal below still runs. Type 1 is a title account.
    if (padrao.size() == 2 && padrao[0].AsInt() == 1)
        RecusarSinteticaComDependentes(empresa, padrao[1].AsString());
    TVornDesativarContaEmpresa(GetSessao()).ExcluirDoPlanoEspec(empresa, conta);
}

// A title account leaves the company chart only after everything under it has.
void TVornDMContaExcluida::RecusarSinteticaComDependentes(int empresa, const std::string& classificacao) {
    // The dot before the wildcard keeps siblings out: for "1.2" the pattern "1.2.%" finds "1.2.01"
    // but not "1.20". The second condition adds type 2 accounts that carry the very same
    // classification as the title.
    const auto dependentes = GetSessao().SQL().PegarQtdRegistro(
        "PLANOESPEC",
        "CODIGOEMPRESA = :pEmpresa AND (CLASSIFCONTA LIKE :pSubordinadas OR "
        "(CLASSIFCONTA = :pClassif AND TIPOCONTA = 2))",
        {fw::Variant(empresa), fw::Variant(classificacao + ".%"), fw::Variant(classificacao)});
    if (dependentes != 0) throw fw::ENError(std::string(fw::msg::VornSContaExcluidaSinteticaDependentes));
}

// ---- Re-enabling: deleting the row ----

void TVornDMContaExcluida::VerificarHabilitacao() {
    auto& sql = GetSessao().SQL();
    const auto& cds = CDS();
    const auto empresa = cds.FieldByName("CODIGOEMPRESA").Value();
    const auto conta = cds.FieldByName("CONTACTB").Value();
    const auto padrao = sql.PegarValoresCampo("PLANOPADRAO", "TIPOCONTA, CLASSIFCONTA",
                                              "CODIGOPADRAO = :pPadrao AND CONTACTB = :pConta",
                                              {cds.FieldByName("CODIGOPADRAO").Value(), conta});
    // With no such account in the standard chart there is no classification to test, so the
    // deletion is let through.
    if (padrao.size() != 2 || padrao[0].IsNull()) return;
    const auto classificacao = padrao[1].AsString();

    // A deactivated title above it would leave the account without a place in the company chart.
    const auto acima = ClassificacoesAcima(classificacao, padrao[0].AsInt() == 2);
    // The list is empty for a first-level title, and the query would then end in an empty pair of
    // parentheses. A type 2 account includes its own classification, since its title may share it;
    // a title leaves its own out, as its own row would otherwise match and block it.
    if (!acima.empty()) {
        std::string condicao;
        fw::Valores valores{empresa};
        // Names are numbered from valores.size(), which is 1 at the start because the company is
        // already in the list. The name must be written before the value is added: "1.2" and "1"
        // become :pClassif1 and :pClassif2, in binding order.
        for (const auto& c : acima) {
            condicao += fmt::format("{}PP.CLASSIFCONTA = :pClassif{}", condicao.empty() ? "" : " OR ",
                                    valores.size());
            valores.emplace_back(c);
        }
        const auto totalizadoras = sql.PegarQtdRegistro(
            "CONTAEXCLUIDA CC JOIN PLANOPADRAO PP ON CC.CODIGOPADRAO = PP.CODIGOPADRAO AND CC.CONTACTB = "
            "PP.CONTACTB",
            "CC.CODIGOEMPRESA = :pEmpresa AND PP.TIPOCONTA = 1 AND (" + condicao + ")", valores);
        if (totalizadoras != 0)
            throw fw::ENError(std::string(fw::msg::VornSContaExcluidaExistemContaTotalizadora));
    }

    // Refuses when the company chart already has a different title account on this classification.
    // The account itself is left out by the CONTACTB comparison.
    const auto propria = sql.PegarQtdRegistro(
        "PLANOESPEC",
        "CODIGOEMPRESA = :pEmpresa AND CONTACTB <> :pConta AND TIPOCONTA = 1 AND CLASSIFCONTA = :pClassif",
        {empresa, conta, fw::Variant(classificacao)});
    if (propria != 0) throw fw::ENError(std::string(fw::msg::VornSContaExcluidaExistemContaSintEspec));
}

// Registers the class under its name together with the declaration above, during static
// initialisation.
static const fw::RegistrarCadastro<TVornDMContaExcluida> regDMContaExcluida{"TVornDMContaExcluida",
                                                                            kDeclContaExcluida};

} // namespace vorn
