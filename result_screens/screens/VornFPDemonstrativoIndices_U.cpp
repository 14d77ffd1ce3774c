// The financial-indices screen. The process publishes the indices ("cdsIndices", one row per index with a
// dividend, a divisor and a result per period) and the periods ("LstPeriodos"), then runs
// "actConfigurarCxGrid"; the declaration sent with the result is laid out from them each time it is read,
// so a second run leaves nothing of the first.

#include "result_screens/screens/VornFPDemonstrativoIndices_U.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TelasResultado.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/nDMcxStyles.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kTituloIndices = "Demonstração dos Índices";
constexpr std::size_t kPeriodosPorLinhaIndices = 3;

std::string PrefixoIndices(fw::Data d) {
    return fmt::format("{:02}{:02}{:04}", d.Dia(), d.Mes(), d.Ano());
}

std::string RotuloCampoIndices(const fw::TnClientDataSet& ds, const std::string& campo) {
    const auto* f = ds.FindField(campo);
    return f == nullptr ? std::string() : f->DisplayLabel();
}

class TVornFPDemonstrativoIndices : public fw::TnTelaResultado {
public:
    using TnTelaResultado::TnTelaResultado;

    void Configurar() override {
        auto& p = Processo();
        // The process runs them; the layout is the declaration's, read after the run.
        if (!p.FindAction("ActConfigurarCxGrid"))
            p.AddAction("ActConfigurarCxGrid", "Configurar Grade", [](fw::TnAction&) {});
        if (!p.FindAction("ActImprimir"))
            p.AddAction("ActImprimir", "Imprimir Demonstrativo", [](fw::TnAction&) {});
    }

    nlohmann::json Declaracao() const override {
        auto& p = Processo();
        nlohmann::json json{{"tipo", "indices"},
                            {"titulo", kTituloIndices},
                            {"resultado", "nClientDataSet"},
                            {"exportacao", Exportacao()}};
        if (!p.TemObjeto("cdsIndices") || !p.TemObjeto("LstPeriodos")) return json;
        const auto& ds = p.GetObjeto<fw::TnClientDataSet>("cdsIndices");
        const auto& periodos = p.GetObjeto<std::vector<fw::Data>>("LstPeriodos");
        json["resumo"] = Resumo(periodos);
        json["grafico"] = Grafico(ds, periodos);
        json["cartoes"] = Cartoes(ds, periodos);
        return json;
    }

private:
    static nlohmann::json Resumo(const std::vector<fw::Data>& periodos) {
        auto ocultas = nlohmann::json::array({"CodigoIndice", "Observacao", "TipoResult"});
        auto resultados = nlohmann::json::array();
        for (const auto d : periodos) {
            ocultas.push_back(PrefixoIndices(d) + "Dividendo");
            ocultas.push_back(PrefixoIndices(d) + "Divisor");
            resultados.push_back(PrefixoIndices(d) + "Resultado");
        }
        return {{"ocultas", ocultas},
                {"somenteLeitura", true},
                {"percentual",
                 {{"campoTipo", "TipoResult"}, {"valor", 2}, {"sufixo", "%"}, {"campos", resultados}}},
                {"linhaAlternada", true}};
    }

    static nlohmann::json Grafico(const fw::TnClientDataSet& ds, const std::vector<fw::Data>& periodos) {
        auto series = nlohmann::json::array();
        for (const auto d : periodos)
            series.push_back({{"campo", PrefixoIndices(d) + "Resultado"},
                              {"titulo", RotuloCampoIndices(ds, PrefixoIndices(d) + "Dividendo")}});
        return {{"tipo", "colunas"}, {"categorias", "DescrIndice"}, {"series", series}};
    }

    static nlohmann::json Cartoes(const fw::TnClientDataSet& ds, const std::vector<fw::Data>& periodos) {
        auto linhas = nlohmann::json::array();
        for (const auto& linha : LinhasCartoesIndices(periodos)) {
            auto grupos = nlohmann::json::array();
            for (const auto& prefixo : linha)
                grupos.push_back({{"titulo", RotuloCampoIndices(ds, prefixo + "Dividendo")},
                                  {"dividendo", prefixo + "Dividendo"},
                                  {"divisor", prefixo + "Divisor"},
                                  {"resultado", prefixo + "Resultado"}});
            linhas.push_back(std::move(grupos));
        }
        return {
            {"indice",
             {{{"campo", "DescrIndice"}, {"caption", "Descrição"}},
              {{"campo", "Observacao"}, {"caption", "Observação"}, {"memo", 4}}}},
            {"linhas", std::move(linhas)},
            {"tipoResultado", {{"campo", "TipoResult"}, {"textos", {{"1", "    R$ ="}, {"2", "X 100 ="}}}}},
            {"unidade", {{"campo", "TipoResult"}, {"textos", {{"2", "%"}}}}},
            {"estiloRotulo", fw::nDMcxStyles::Rotulo}};
    }

    static nlohmann::json Exportacao() {
        auto itens = nlohmann::json::array();
        for (const auto& i : ItensExportacaoIndices())
            itens.push_back({{"tag", i.tag},
                             {"caption", i.caption},
                             {"extensao", i.extensao},
                             {"arquivo", i.arquivo},
                             {"filtro", i.filtro}});
        return {{"menu", "Opções de Exportação"},
                {"aguarde", "Exportando arquivo, aguarde..."},
                {"itens", itens}};
    }
};

} // namespace

std::string TextoResultadoIndice(const fw::TnClientDataSet& indices, std::string_view campo) {
    const auto* f = indices.FindField(campo);
    if (f == nullptr || f->IsNull()) return {};
    auto texto = f->DisplayText();
    const auto* tipo = indices.FindField("TipoResult");
    if (!texto.empty() && tipo != nullptr && !tipo->IsNull() && tipo->AsInteger() == 2) texto += "%";
    return texto;
}

std::vector<std::vector<std::string>> LinhasCartoesIndices(const std::vector<fw::Data>& periodos) {
    std::vector<std::vector<std::string>> linhas;
    for (std::size_t i = 0; i < periodos.size(); ++i) {
        if (i % kPeriodosPorLinhaIndices == 0) linhas.emplace_back();
        linhas.back().push_back(PrefixoIndices(periodos[i]));
    }
    return linhas;
}

std::vector<ItemExportacaoIndices> ItensExportacaoIndices() {
    const std::vector<std::pair<const char*, const char*>> itens{
        {"CSV", "csv"},   {"Excel (XLS)", "xls"}, {"Excel (XLSX)", "xlsx"},
        {"Html", "html"}, {"XML", "xml"},         {"TXT (Arquivo de Texto Normal)", "txt"},
        {"PDF", "pdf"}};
    std::vector<ItemExportacaoIndices> lista;
    int tag = 0;
    for (const auto& [caption, extensao] : itens) {
        const auto maiusculas = fw::MaiusculaASCII(extensao);
        lista.push_back({.tag = ++tag,
                         .caption = caption,
                         .extensao = extensao,
                         .arquivo = std::string("Morvane_Exportacao.") + extensao,
                         .filtro = fmt::format("Arquivos (*.{0})|*.{0}", maiusculas)});
    }
    return lista;
}

static const fw::RegistrarTelaResultado telaDemonstrativoIndices{
    "TVornFPDemonstrativoIndices",
    [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFPDemonstrativoIndices>(p); }};

} // namespace vorn
