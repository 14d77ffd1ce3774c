// The result screens whose whole behaviour is the set-up of their grid, one declaration each: the actions
// they add for the process to run after loading, the grid's flags, the caption of the results tab and the
// information text above the grid. The balance recalculation by history also paints the companies whose
// amount of entries advises recalculating them apart.

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/dm/nDMcxStyles.h"
#include "result_screens/screens/TelaGradeUnica.h"

#include <vector>

namespace vorn {
namespace {

// Above it a company's recalculation is better run alone.
constexpr std::int64_t kMaximoLctosRecalculoSimples = 999999;

struct DeclaracaoTelaSimples {
    std::string classe;
    std::string resultado;
    // Added to the panel; the process runs them after loading (the grid is laid out when it is read).
    std::vector<std::string> acoes;
    bool banded = false;
    bool autoLargura = false;
    bool customizacaoRapida = true;
    bool rodape = true;
    bool navegador = true;
    bool agrupamento = true;
    bool editavel = false;
    bool autoInsert = true;
    // The grid's columns all shown (a rebuild that does not follow the fields' visibility).
    bool todasColunas = false;
    std::string captionAba;
    std::string informacao;
    bool destacarMuitosLancamentos = false;
};

std::int64_t QtdLctosRecalculoSimples(fw::TnClientDataSet& ds) {
    const auto* f = ds.FindField("QTDLCTOCTB");
    return f == nullptr || f->IsNull() ? 0 : f->Value().AsInt64();
}

class TnTelaSimplesResultado : public TnTelaGradeUnica {
public:
    TnTelaSimplesResultado(fw::TnDMPowerParam& p, const DeclaracaoTelaSimples& d)
        : TnTelaGradeUnica(p, d.resultado), d_(d) {}

    void Configurar() override {
        for (const auto& acao : d_.acoes)
            if (!Processo().FindAction(acao)) Processo().AddAction(acao, acao, [](fw::TnAction&) {});
    }

protected:
    void ConfigurarGerente(fw::TnGerentecxGrid& grid) const override {
        if (d_.todasColunas) grid.ConfigurarGridFields(true, false);
        grid.ColumnAutoWidth(d_.autoLargura);
        grid.MostrarOcultarRodape(d_.rodape);
        grid.SetNavegadorVisivel(d_.navegador);
        grid.SetSomenteLeitura(!d_.editavel);
        if (d_.destacarMuitosLancamentos)
            grid.SetDoOnGetContentStyle([](fw::TnClientDataSet& ds) {
                return QtdLctosRecalculoSimples(ds) > kMaximoLctosRecalculoSimples
                           ? std::string(fw::nDMcxStyles::Alerta)
                           : std::string();
            });
    }

    nlohmann::json Opcoes() const override {
        nlohmann::json json{{"customizacaoRapida", d_.customizacaoRapida},
                            {"agrupamento", d_.agrupamento},
                            {"autoInsert", d_.editavel && d_.autoInsert},
                            {"banded", d_.banded}};
        if (!d_.captionAba.empty()) json["captionAba"] = d_.captionAba;
        if (!d_.informacao.empty()) json["informacao"] = d_.informacao;
        return json;
    }

private:
    const DeclaracaoTelaSimples& d_;
};

const std::vector<DeclaracaoTelaSimples>& TelasSimplesResultado() {
    static const std::vector<DeclaracaoTelaSimples> telas{
        {.classe = "TVornFMConsultaZeramentosContabeis",
         .resultado = "cdsLctoZeramento",
         .customizacaoRapida = false,
         .rodape = false},
        {.classe = "TVornFMNotaExplicaDemonstracoesContabeis",
         .resultado = "dataset",
         .acoes = {"ActCarregaDados"},
         .todasColunas = true},
        {.classe = "TVornFPRelacionarLctoFiscalSocietario",
         .resultado = "nClientDataSet",
         .customizacaoRapida = false,
         .rodape = false,
         .navegador = false,
         .agrupamento = false,
         .editavel = true,
         .autoInsert = false,
         .captionAba = "Lançamentos"},
        {.classe = "TVornFMGerarParcelasFinanciamento",
         .resultado = "nClientDataSet",
         .acoes = {"ActConfigurarCxGrid"},
         .banded = true,
         .autoLargura = true},
        {.classe = "TVornFPImportacaoECDRelacConta",
         .resultado = "cdsRelacionamento",
         .acoes = {"ActConfigurarGrid", "ActBeginUpdate", "ActEndUpdate"},
         .editavel = true,
         .autoInsert = false},
        {.classe = "TVornFPGerarJustificativaRegK915eK935",
         .resultado = "nClientDataSet",
         .acoes = {"ActCarregaDados"},
         .editavel = true,
         .autoInsert = false},
        {.classe = "TVornFMRecalcularSaldoCtbHistorico",
         .resultado = "cdsEmpRecalc",
         .informacao =
             "Empresas que estão com o recálculo de saldos por históricos pendentes. \r\n"
             "As empresas com destaque em vermelho, sugerimos que seu recálculo seja executado separado das "
             "demais, pelo motivo da grande quantidade de movimento. \r\n"
             "Atenção: Ao executar esta rotina os usuários do sistema não podem estar logado a empresa que "
             "está "
             "sendo realizado o recálculo.",
         .destacarMuitosLancamentos = true},
    };
    return telas;
}

struct RegistroTelasSimples {
    std::vector<std::unique_ptr<fw::RegistrarTelaResultado>> registros;
    RegistroTelasSimples() {
        for (const auto& d : TelasSimplesResultado())
            registros.push_back(
                std::make_unique<fw::RegistrarTelaResultado>(d.classe, [&d](fw::TnDMPowerParam& p) {
                    return std::make_unique<TnTelaSimplesResultado>(p, d);
                }));
    }
};

} // namespace

static const RegistroTelasSimples telasSimplesResultado;

} // namespace vorn
