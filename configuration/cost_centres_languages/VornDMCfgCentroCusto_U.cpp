#include "configuration/cost_centres_languages/VornDMCfgCentroCusto_U.h"

#include "configuration/cost_centres_languages/CentroCustoEmpresa.h"
#include "configuration/cost_centres_languages/MensagensCentroCusto.h"
#include "framework/accounting/Classificacao.h"
#include "framework/accounting/MensagensPlano.h"
#include "framework/data/Dicionario.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Personalizacao.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>
#include <set>

namespace vorn {
namespace {

constexpr const char* kClasseDMCfgCentroCusto = "TVornDMCfgCentroCusto";

fw::DeclaracaoTela MontarDeclaracaoDMCfgCentroCusto() {
    fw::DeclaracaoTela d{.tabela = "CFGCENTROCUSTO", .alias = "t_t", .chave = "CODIGOEMPRESA"};
    auto empresa = fw::GetDefinicao("CODIGOEMPRESA");
    empresa.required = true;
    d.campos.push_back({.nome = "CODIGOEMPRESA", .definicao = std::move(empresa)});
    for (int n = 1; n <= 9; ++n) {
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
        d.campos.push_back({.nome = fmt::format("MASCGRUPO{}", n), .definicao = std::move(mascara)});

        const int natureza = n % 2 == 1 ? 1 : -1;
        fw::TnFieldDefinicao nat{.caption = fmt::format("Natureza do Grupo {}", n),
                                 .hint =
                                     fmt::format("Informe a natureza do grupo {} sendo Devedor ou Credor", n),
                                 .tipo = fw::TipoCampo::Smallint,
                                 .tamanho = 1,
                                 .required = true,
                                 .padrao = fw::Variant(natureza),
                                 .listaValores = "Devedor=1;Credor=-1"};
        nat.regras.valorProposto = fmt::format("\"{}\"", natureza);
        d.campos.push_back({.nome = fmt::format("NATURGRUPO{}", n), .definicao = std::move(nat)});
    }
    std::string colunas;
    for (const auto& c : d.campos)
        colunas += (colunas.empty() ? "t_t." : ",t_t.") + c.nome;
    d.sql = fmt::format("Select {} from CFGCENTROCUSTO t_t /*SELECAO*/ ORDER BY t_t.CodigoEmpresa", colunas);
    return d;
}

const fw::DeclaracaoTela& DeclaracaoCfgCentroCusto() {
    static const fw::DeclaracaoTela declaracao = MontarDeclaracaoDMCfgCentroCusto();
    return declaracao;
}

fw::GeradorAcoes AcoesCfgCentroCusto() {
    return [](fw::ListaAcoes& acoes, const std::set<int>& modulos) {
        const fw::AcaoMenu menu{
            .categoria = "10 Cadastros\\100 Centro de Custos", .caption = "Configuração", .ordem = 20};
        fw::AcoesDoMenu(menu, "CodigoEmpresa", kClasseDMCfgCentroCusto, {fw::kModuloPadraoTela})(acoes,
                                                                                                 modulos);
    };
}

} // namespace

TVornDMCfgCentroCusto::TVornDMCfgCentroCusto(fw::Sessao& s)
    : TnDMClientDataSet(s, DeclaracaoCfgCentroCusto()) {}

std::string TVornDMCfgCentroCusto::ChavePrimaria() const {
    return "CODIGOEMPRESA";
}

std::string TVornDMCfgCentroCusto::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

bool TVornDMCfgCentroCusto::UsaCentroCusto() {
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
    if (!UsaCentroCusto() && fw::Personalizacao::PegarModuloAtual() == fw::kModuloPadraoTela)
        throw fw::EnField("MASCGRUPO1", std::string(msg::VornSEmpresaNaoUsaCentroCusto));
    ValidarMascaras();
}

// The first level of a cost-centre classification is one digit: every mask starts "9.".
void TVornDMCfgCentroCusto::ValidarMascaras() {
    for (int n = 1; n <= 9; ++n) {
        const auto nome = fmt::format("MASCGRUPO{}", n);
        const auto mascara = CDS().FieldByName(nome).AsString();
        if (!mascara.starts_with("9."))
            throw fw::EnField(nome, fmt::format(fmt::runtime(fw::msg::VornSValidarPrimDigClassificacao), n));
        if (!fw::ValidarMascaraPlanoContas(mascara))
            throw fw::EnField(nome, fmt::format(fmt::runtime(fw::msg::VornSFormatoMascGrupoInvalido), n));
    }
}

static const fw::RegistrarClasse<TVornDMCfgCentroCusto> regDMCfgCentroCusto{
    kClasseDMCfgCentroCusto, "TnDMClientDataSet", AcoesCfgCentroCusto()};

} // namespace vorn
