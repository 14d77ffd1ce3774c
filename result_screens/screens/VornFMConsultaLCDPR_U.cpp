// The rural cash book's consultation: read-only, grouped rows in bold, a heading band with the book's title
// over the identifying columns and the amounts (entry, exit, balance) under the last band, whatever bands the
// heading adds; the heading's texts go above the grid in the browser.

#include "framework/base/Data.h"
#include "framework/base/Texto.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/session/Sessao.h"
#include "result_screens/screens/TelaGradeUnica.h"
#include "result_screens/screens/TelasLCDPR.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kClasseFMConsultaLCDPR = "TVornFMConsultaLCDPR";
constexpr const char* kTituloConsultaLCDPR = "Livro Caixa do Produtor Rural";
constexpr const char* kBandaTituloConsultaLCDPR = "Titulo";
constexpr const char* kBandaValoresConsultaLCDPR = "Periodo";
constexpr const char* kColunasTituloConsultaLCDPR[] = {
    "CODIGOEMPRESA", "CODIGOESTAB",   "DATALCTOCTB", "CODIGOIMOVEL", "NOMEIMOVEL", "CODIGOCONTABANCARIA",
    "NOMEBANCO",     "TIPODOCUMENTO", "HISTORICO",   "CODIGOPESSOA", "NOMEPESSOA", "TIPOLANCAMENTO"};
constexpr const char* kColunasValoresConsultaLCDPR[] = {"VALORENTRADA", "VALORSAIDA", "SALDO"};

class TVornFMConsultaLCDPR : public TnTelaGradeUnica {
public:
    explicit TVornFMConsultaLCDPR(fw::TnDMPowerParam& p) : TnTelaGradeUnica(p, "nClientDataSet") {}

    void Configurar() override {
        AcrescentarAcoesTelaLCDPR(Processo(),
                                  {"ActMostrarGrid", "ActSetarTabSheet", "ActReconfigurarBandas"});
    }

    std::vector<std::string> Cabecalho(std::string_view resultado) const override {
        if (!fw::MesmoTexto(resultado, NomeResultado())) return {};
        std::vector<std::string> textos;
        for (const auto& banda : Gerente().Bandas())
            textos.push_back(banda.caption);
        return textos;
    }

protected:
    void ConfigurarGerente(fw::TnGerentecxGrid& grid) const override {
        grid.SetNavegadorVisivel(false);
        grid.SetSomenteLeitura(true);
        grid.LimparBandas();
        grid.CriarBanda("Empresa", TextoEmpresa());
        grid.CriarBanda(kBandaTituloConsultaLCDPR, kTituloConsultaLCDPR);
        grid.CriarBanda("Emissao", "Emissão: " + fw::Data::Hoje().ToString());
        grid.CriarBanda(kBandaValoresConsultaLCDPR, TextoPeriodo());
        for (const char* campo : kColunasTituloConsultaLCDPR)
            if (grid.Colunas().Achar(campo)) grid.SetarBandaField(kBandaTituloConsultaLCDPR, campo);
        for (const char* campo : kColunasValoresConsultaLCDPR)
            if (grid.Colunas().Achar(campo)) grid.SetarBandaField(kBandaValoresConsultaLCDPR, campo);
    }

    nlohmann::json Opcoes() const override {
        return {{"agrupamento", false}, {"autoInsert", false}, {"banded", true}};
    }

private:
    std::string Item(const char* alias) const {
        return Processo().TemParam(alias) ? fw::Trim(Processo().Param(alias).GetAsString()) : std::string();
    }

    // The company as the heading names it: 0 when the item is no number; the establishment 1 likewise.
    std::string TextoEmpresa() const {
        const auto empresa = fw::InteiroOuZero(Item("pCodigoEmpresa"));
        auto estab = fw::InteiroOuZero(Item("pCodigoEstab"));
        if (estab == 0) estab = 1;
        const auto nome = Processo().GetSessao().SQL().PegarValorCampo(
            "EMPRESA", "NOMEEMPRESA", "CODIGOEMPRESA = :pEmpresa", {fw::Variant(empresa)});
        return fmt::format("Empresa: {} - {}   Filial: {}", empresa, nome.IsNull() ? "" : nome.AsString(),
                           estab);
    }

    std::string TextoPeriodo() const {
        const auto data = [&](const char* alias) {
            const auto d = fw::Data::TryParse(Item(alias));
            return d && !d->IsNull() ? d->ToString() : std::string("00/00/0000");
        };
        return fmt::format("Período: {} a {}", data("pDataInicial"), data("pDataFinal"));
    }
};

} // namespace

static const fw::RegistrarTelaResultado telaFMConsultaLCDPR{
    kClasseFMConsultaLCDPR, [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFMConsultaLCDPR>(p); }};

} // namespace vorn
