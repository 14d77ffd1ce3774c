/*
 * Builds the screen declaration in a loop, one mask and one nature field per group, and registers
 * it with the class that adds the rules a declaration cannot hold. Opening the data set or posting
 * a row recomputes which actions are enabled. Saving passes through ValidarDado, which first asks
 * whether the company uses cost centres and then checks the nine masks. That answer is cached
 * under the company's code, and LimparChaveConfig drops it.
 */
#include "configuration/cost_centres_languages/VornDMCfgCentroCusto_U.h"

#include "configuration/cost_centres_languages/CentroCustoEmpresa.h"
#include "configuration/cost_centres_languages/MensagensCentroCusto.h"
#include "framework/accounting/Classificacao.h"
#include "framework/accounting/MensagensPlano.h"
#include "framework/db/RowSet.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Personalizacao.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

// Runs once, during static initialisation, as the argument of the registration at the end. The
// fields come out in pairs: MASCGRUPO1, NATURGRUPO1, MASCGRUPO2 and so on up to group 9.
fw::DeclaracaoTela MontarDeclaracaoDMCfgCentroCusto() {
    fw::DeclaracaoTela d{
        .tabela = "CFGCENTROCUSTO",
        .chave = "CODIGOEMPRESA",
        .campos = {{.nome = "CODIGOEMPRESA", .required = true}},
        .verificaSelecao = "CodigoEmpresa",
        .menus = {{.categoria = "10 Cadastros\\100 Centro de Custos",
                   .caption = "Configuração",
                   .ordem = 20}},
    };
    // Masks and natures are required on the screen, nullable in the table.
    for (int n = 1; n <= 9; ++n) {
        // The accepted characters allow only the digit 9 and the dot, so a mask such as "9.99.999"
        // can be typed; its shape is checked on saving by ValidarMascaras.
        fw::TnFieldDefinicao mascara{.caption = fmt::format("Classificação do Grupo {}", n),
                                     .hint = fmt::format("Informe a máscara do grupo {}", n),
                                     .tipo = fw::TipoCampo::String,
                                     .tamanho = 30,
                                     .required = true,
                                     .caracteresAceitos = "9."};
        // Editable while no cost centre has the group's bare classification.
        mascara.regras.habilitado =
            fmt::format("EXTERNO(\"CLASSIFICACAOUSACENTROCUSTO\",[CODIGOEMPRESA,{}])", n);
        // The first mask is proposed for every group.
        if (n > 1)
            mascara.regras.valorProposto =
                fmt::format("IF( NOT(VAZIO( MASCGRUPO1 )), MASCGRUPO1, MASCGRUPO{} )", n);
        // The mask is moved from here, so its rules must be complete before this point.
        d.campos.push_back(
            {.nome = fmt::format("MASCGRUPO{}", n),
             .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Texto, .tamanho = 30, .notNull = false},
             .definicao = std::move(mascara)});

        // Odd groups start as Devedor (1) and even ones as Credor (-1): group 3 gets 1, group 4
        // gets -1. The values must stay among those of listaValores.
        const int natureza = n % 2 == 1 ? 1 : -1;
        fw::TnFieldDefinicao nat{.caption = fmt::format("Natureza do Grupo {}", n),
                                 .hint =
                                     fmt::format("Informe a natureza do grupo {} sendo Devedor ou Credor", n),
                                 .tipo = fw::TipoCampo::Smallint,
                                 .tamanho = 1,
                                 .required = true,
                                 .padrao = fw::Variant(natureza),
                                 .listaValores = "Devedor=1;Credor=-1"};
        // The proposal is an expression, so the number goes in as a quoted literal, for example
        // "-1" with its quotes.
        nat.regras.valorProposto = fmt::format("\"{}\"", natureza);
        d.campos.push_back({.nome = fmt::format("NATURGRUPO{}", n),
                            .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Smallint, .notNull = false},
                            .definicao = std::move(nat)});
    }
    return d;
}

} // namespace

bool TVornDMCfgCentroCusto::UsaCentroCusto() {
    // A null company is cached under the empty string. That still differs from an unset cache, so
    // the first call always queries, even without a company.
    const auto empresa = CDS().FieldByName("CODIGOEMPRESA").Value();
    const auto chave = empresa.IsNull() ? std::string() : empresa.AsString();
    if (empresaCache_ != chave) {
        usaCentroCusto_ = EmpresaUsaCentroCusto(GetSessao(), empresa);
        empresaCache_ = chave;
    }
    return usaCentroCusto_;
}

void TVornDMCfgCentroCusto::LimparChaveConfig() {
    TnDMClientDataSet::LimparChaveConfig();
    empresaCache_.reset();
}

// The company comes from the session's selection, not from the current row. The query matches
// one-digit classifications only, so a centre "1" lists group 1 while "1.01" alone does not.
// Without a selected company the key is still present, with an empty text.
nlohmann::json TVornDMCfgCentroCusto::PegarJsonConfigExtra() const {
    auto json = TnDMClientDataSet::PegarJsonConfigExtra();
    std::string grupos;
    const auto empresa = GetSessao().Selecao().GetParam("CodigoEmpresa");
    if (!empresa.IsNull()) {
        auto rs = GetSessao().GetConexao().ExecuteQuery(
            "SELECT DISTINCT CLASSIFCENTROCUSTO FROM CENTROCUSTO WHERE CODIGOEMPRESA = :pEmpresa AND "
            "CLASSIFCENTROCUSTO IN ('1','2','3','4','5','6','7','8','9') ORDER BY CLASSIFCENTROCUSTO",
            {empresa});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            grupos += (grupos.empty() ? "" : ",") + rs->Valor(i, 0).AsString();
    }
    json["grupos"] = grupos;
    return json;
}

void TVornDMCfgCentroCusto::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& ds = CDS();
    // AfterPost is needed as well as AfterOpen: once the first row is posted the data set is no
    // longer empty, and creating another must be switched off.
    fw::DepoisDoEvento(ds, fw::Evento::AfterOpen, [this] { AtualizarAcoes(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterPost, [this] { AtualizarAcoes(); });
}

// One row per company, edited and never deleted: a company without one may still create it.
void TVornDMCfgCentroCusto::AtualizarAcoes() {
    HabilitaDesabilitaActions({1}, false);
    HabilitaDesabilitaActions({0}, CDS().IsEmpty());
}

void TVornDMCfgCentroCusto::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    // The company check applies only in the default screen module; in other modules the masks are
    // still validated. It comes before them, so a company without cost centres gets that message
    // rather than a mask error.
    if (!UsaCentroCusto() && fw::Personalizacao::PegarModuloAtual() == fw::kModuloPadraoTela)
        throw fw::EnField("MASCGRUPO1", std::string(msg::VornSEmpresaNaoUsaCentroCusto));
    ValidarMascaras();
}

// The first level of a cost-centre classification is one digit: every mask starts "9.".
void TVornDMCfgCentroCusto::ValidarMascaras() {
    // Stops at the first group that fails and names its field, so the user corrects one mask at a
    // time.
    for (int n = 1; n <= 9; ++n) {
        const auto nome = fmt::format("MASCGRUPO{}", n);
        const auto mascara = CDS().FieldByName(nome).AsString();
        // "9.99" passes, while "99.9", a lone "9" and an empty mask fail. This test precedes the
        // general format check so that a wrong first level gets its own message.
        if (!mascara.starts_with("9."))
            throw fw::EnField(nome, fmt::format(fmt::runtime(fw::msg::VornSValidarPrimDigClassificacao), n));
        if (!fw::ValidarMascaraPlanoContas(mascara))
            throw fw::EnField(nome, fmt::format(fmt::runtime(fw::msg::VornSFormatoMascGrupoInvalido), n));
    }
}

static const fw::RegistrarCadastro<TVornDMCfgCentroCusto> regDMCfgCentroCusto{
    "TVornDMCfgCentroCusto", MontarDeclaracaoDMCfgCentroCusto()};

} // namespace vorn
