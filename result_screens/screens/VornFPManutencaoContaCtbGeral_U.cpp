// The result form of the general client and supplier account maintenance: one grid over the process's
// accounts, read-only when the run only consults the relations ("pTipoOperacao" 1) and with the person
// editable, saved or cancelled when it configures them (2). The save and cancel commands are switched off
// in consultation, so that a save sent to the server is refused there too.

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "result_screens/screens/TelaGradeUnica.h"

#include <memory>
#include <string>

namespace vorn {
namespace {

constexpr const char* kClasseFPManutencaoContaCtbGeral = "TVornFPManutencaoContaCtbGeral";

class TVornFPManutencaoContaCtbGeral : public TnTelaGradeUnica {
public:
    explicit TVornFPManutencaoContaCtbGeral(fw::TnDMPowerParam& p) : TnTelaGradeUnica(p, "nClientDataSet") {}

    void Configurar() override {
        TnTelaGradeUnica::Configurar();
        Processo().AddAction("nActConfigurarGrid", "Configurar Grade",
                             [this](fw::TnAction&) { nActConfigurarGridExecute(); });
    }

protected:
    void ConfigurarGerente(fw::TnGerentecxGrid& grid) const override {
        grid.SetNavegadorVisivel(false);
        grid.SetSomenteLeitura(!Editando());
    }

    nlohmann::json Opcoes() const override { return {{"captionAba", "Contas Contábeis para Manutenção"}}; }

private:
    bool Editando() const {
        return Processo().TemParam("pTipoOperacao") &&
               fw::InteiroOuZero(Processo().Param("pTipoOperacao").GetAsString()) == 2;
    }

    void nActConfigurarGridExecute() {
        const bool editando = Editando();
        for (const char* nome : {"ActSalvarProcesso", "ActCancelarProcesso"})
            if (auto* acao = Processo().FindAction(nome)) {
                acao->SetEnabled(editando);
                acao->SetVisible(editando);
            }
        if (auto* pessoa = Processo().Resultado("nClientDataSet").FindField("CodigoPessoa"))
            pessoa->SetReadOnly(!editando);
        Gerente().SetSomenteLeitura(!editando);
    }
};

} // namespace

static const fw::RegistrarTelaResultado telaFPManutencaoContaCtbGeral{
    kClasseFPManutencaoContaCtbGeral,
    [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFPManutencaoContaCtbGeral>(p); }};

} // namespace vorn
