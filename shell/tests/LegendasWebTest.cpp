// What the browser shows of every registered screen and process is Portuguese: the web API's description of
// each one, on a demonstration installation, must carry captions and never an internal name (a class,
// column, component or dictionary name). The screen's title, its fields, field groups and detail tabs, the
// columns of a lookup, a process's title, panel items and result columns are checked; each bad caption is
// one failure line naming the class and where the caption shows.

#include "framework/base/Texto.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"
#include "framework/web/ExportacaoResultado.h"
#include "framework/web/ProcessosWeb.h"
#include "framework/web/TelasWebJson.h"
#include "shell/tests/ApoioDemo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fmt/format.h>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {
namespace {

// Captions written like identifiers because that is how accountants name the thing: acronyms of taxes,
// registers, reports and documents.
const std::set<std::string, std::less<>> kSiglasLegendas = {
    "CNPJ", "CPF", "CNO", "CAEPF", "UF", "CFOP", "CEP", "CNAE", "DDD", "NIRE", "SUFRAMA", "ECD", "ECF",
    "SPED", "IFRS", "BACEN",
    // The income-tax withholding and the exchange-traded fund, as investment movements and types.
    "IRRF", "ETF",
    // A tax on loans and an amortization system, as the loan screens name them.
    "IOF", "SAC",
    // The id an entry received from the document-sync product, named so on its screens.
    "IdKaf",
    // The accounting statements.
    "DRE", "DRA", "DOAR", "DVA", "DFC", "DFCD", "DFCI", "DLPA", "DMPL"};

bool LetraMaiusculaLegendas(char c) {
    return c >= 'A' && c <= 'Z';
}
bool LetraMinusculaLegendas(char c) {
    return c >= 'a' && c <= 'z';
}
bool CaractereIdentificadorLegendas(char c) {
    return LetraMaiusculaLegendas(c) || LetraMinusculaLegendas(c) || (c >= '0' && c <= '9') || c == '_';
}

// Why the caption is an internal name, or nothing when it reads as Portuguese.
std::optional<std::string> NomeInternoLegendas(std::string_view caption) {
    const auto texto = fw::Trim(std::string(caption));
    if (texto.empty()) return "vazia";
    if (kSiglasLegendas.contains(texto)) return std::nullopt;
    // Words, accents and punctuation are a caption; a name of code is one plain ASCII identifier.
    for (const char c : texto)
        if (!CaractereIdentificadorLegendas(c)) return std::nullopt;
    for (const std::string_view prefixo : {"TVorn", "TNurex", "Tn"})
        if (texto.starts_with(prefixo) && texto.size() > prefixo.size() &&
            LetraMaiusculaLegendas(texto[prefixo.size()]))
            return "nome de classe";
    const bool maiusculas = std::none_of(texto.begin(), texto.end(), LetraMinusculaLegendas);
    if (maiusculas && texto.starts_with("DIC")) return "nome do dicionário";
    if (maiusculas && texto.size() > 1) return "nome de coluna";
    if (texto.find('_') != std::string::npos) return "identificador";
    // "ClassifConta": words run together as in code.
    for (std::size_t i = 1; i < texto.size(); ++i)
        if (LetraMinusculaLegendas(texto[i - 1]) && LetraMaiusculaLegendas(texto[i]))
            return "nome de componente";
    // "cdsResultado", "pCodigoEmpresa": a component or parameter name.
    if (LetraMinusculaLegendas(texto.front()) &&
        std::any_of(texto.begin(), texto.end(), LetraMaiusculaLegendas))
        return "nome de componente";
    return std::nullopt;
}

TEST(LegendasWebTest, ReconheceNomesInternos) {
    struct Caso {
        std::string_view caption;
        bool interno;
    };
    const Caso casos[] = {
        {"", true},
        {"   ", true},
        {"TVornDMPlanoPadraoDescr", true},
        {"TNurexDPBalancete", true},
        {"TnDMClientDataSet", true},
        {"CODIGOEMPRESA", true},
        {"DICSIMNAO", true},
        {"cdsResultado", true},
        {"pCodigoEmpresa", true},
        {"Data_Inicial", true},
        {"ClassifConta", true},
        {"Contas Calculadas", false},
        {"Código", false},
        {"Saldo Anterior", false},
        {"Descrição", false},
        {"Empresa", false},
        {"Tipo", false},
        {"D/C", false},
        {"CNPJ", false},
        {"UF", false},
        {"Nº", false},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(NomeInternoLegendas(caso.caption).has_value(), caso.interno)
            << "\"" << caso.caption << "\"";
}

class RelatorLegendas {
public:
    explicit RelatorLegendas(std::string classe) : classe_(std::move(classe)) {}

    // `brancoPermitido`: a list option or a result column may show nothing on purpose (the analytic rows of
    // an "S/A" column, the open/close marks of a tree); a caption left out shows the name, not a blank.
    void Conferir(std::string_view onde, const nlohmann::json& caption, bool brancoPermitido = false) {
        const auto texto = caption.is_string() ? caption.get<std::string>() : std::string();
        if (brancoPermitido && fw::Trim(texto).empty()) return;
        if (const auto porque = NomeInternoLegendas(texto))
            ADD_FAILURE() << classe_ << ": " << onde << ": \"" << texto << "\" (" << *porque << ")";
        else if (texto != fw::Trim(texto) || texto.find("  ") != std::string::npos)
            ADD_FAILURE() << classe_ << ": " << onde << ": \"" << texto << "\" (espaços sobrando)";
        ++conferidas_;
    }
    int Conferidas() const { return conferidas_; }

private:
    std::string classe_;
    int conferidas_ = 0;
};

// The screen as GET /api/screens/{classe} describes it after opening it; a lookup also as its rows' columns
// (GET .../lookup/{campo}).
void ConferirTelaLegendas(fw::Sessao& sessao, fw::TnDMClientDataSet& tela, RelatorLegendas& relator) {
    tela.LerPagina({}, {}, {}, 0, 1);
    sessao.Servico<fw::FormulariosAbertos>().ShowForm(tela);
    const auto json = fw::web::DefinicaoTelaJson(sessao, tela, "");
    relator.Conferir("título", json.at("caption"));
    for (const auto& campo : json.at("camposDefinicao")) {
        if (!campo.value("visivel", true)) continue;
        const auto nome = campo.at("nome").get<std::string>();
        relator.Conferir(fmt::format("campo {}", nome), campo.at("caption"));
        for (const auto& opcao : campo.at("opcoes"))
            relator.Conferir(fmt::format("opção do campo {}", nome), opcao.at("caption"), true);
    }
    for (const auto& pagina : json.at("paginas"))
        relator.Conferir("grupo de campos", pagina);
    for (const auto& detalhe : json.at("detalhes")) {
        const auto classe = detalhe.at("classe").get<std::string>();
        // A detail page names its own tab; a plain detail is named by its class.
        relator.Conferir(fmt::format("aba do detalhe {}", classe),
                         detalhe.contains("caption")
                             ? detalhe.at("caption")
                             : nlohmann::json(json.at("captionDetalhes").value(classe, "")));
    }
    if (dynamic_cast<fw::TnDCClientDataSet*>(&tela))
        for (const auto& coluna : fw::web::CamposResultado(tela.CDS()))
            relator.Conferir(fmt::format("coluna {} da consulta", coluna.at("nome").get<std::string>()),
                             coluna.at("caption"));
}

// The panel as GET /api/processes/{classe} describes it.
void ConferirProcessoLegendas(fw::TnDMPowerParam& processo, RelatorLegendas& relator) {
    const auto painel = fw::web::PainelJson(processo);
    relator.Conferir("título", painel.at("caption"));
    for (const auto& item : painel.at("itens")) {
        if (item.value("visivel", true))
            relator.Conferir(fmt::format("item {}", item.at("alias").get<std::string>()), item.at("caption"));
    }
    for (const auto& resultado : painel.at("resultados"))
        for (const auto& coluna : resultado.at("campos"))
            relator.Conferir(fmt::format("coluna {} de {}", coluna.at("nome").get<std::string>(),
                                         resultado.at("nome").get<std::string>()),
                             coluna.at("caption"), true);
}

// One test: ctest runs each test in a process of its own, and the demo costs more than the checks.
TEST(LegendasWebTest, TelasEProcessosFalamPortugues) {
    teste::InstalacaoDemo inst;
    try {
        teste::PrepararDemo(inst);
    } catch (const std::exception& e) {
        FAIL() << "instalação de demonstração: " << e.what();
    }
    fw::Sessao sessao(inst.banco.Conectar(), fw::ModoExecucao::Web);
    fw::EscopoSessao escopo(sessao);
    int telas = 0;
    int processos = 0;
    int legendas = 0;
    for (const auto& classe : fw::ClassesRegistradas()) {
        if (teste::kClassesDeTesteDemo.contains(classe)) continue;
        sessao.Selecao().Limpar();
        teste::SelecionarDemo(sessao, inst.empresas.front());
        RelatorLegendas relator(classe);
        try {
            auto dm = sessao.Servico<fw::Instancias>().CriarDMNovo(classe);
            if (auto* tela = dynamic_cast<fw::TnDMClientDataSet*>(dm.get())) {
                ConferirTelaLegendas(sessao, *tela, relator);
                ++telas;
            } else if (auto* processo = dynamic_cast<fw::TnDMPowerParam*>(dm.get())) {
                ConferirProcessoLegendas(*processo, relator);
                ++processos;
            }
            fw::Instancias::DestruirDMDefinitivo(dm);
        } catch (const std::exception& e) {
            ADD_FAILURE() << classe << ": " << e.what();
        }
        legendas += relator.Conferidas();
    }
    EXPECT_GT(telas, 0);
    EXPECT_GT(processos, 0);
    std::cout << telas << " telas e " << processos << " processos, " << legendas << " legendas conferidas\n";
}

} // namespace
} // namespace vorn
