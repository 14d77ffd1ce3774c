// "Importar ECD - SPED Contábil": the parameters and the file's chart, the relation of its accounts, the
// import and its trial balance. The steps share the wizard's parameters and the relation rows kept in the
// request store under "idrequest", removed when the wizard really closes.

#include "core/sped_ecd/EtapaAvulsaImportacaoECD.h"
#include "core/sped_ecd/VornDPImportacaoECDRelacConta_U.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMPowerParamWizard.h"
#include "framework/dm/TnUtilRequestTemp.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

namespace vorn::ecd {
namespace {

constexpr const char* kClasseDPWizardImportacaoECD = "TVornDPWizardImportacaoECD";

const fw::DeclaracaoProcesso kDeclDPWizardImportacaoECD{
    .caption = "Importar ECD Sped Contábil",
    .menus = {{.categoria = "90 Arquivos", .caption = "Importar ECD Sped Contábil", .ordem = 10}},
};

class TVornDPWizardImportacaoECD : public fw::TnDMPowerParamWizard {
public:
    explicit TVornDPWizardImportacaoECD(fw::Sessao& s)
        : TnDMPowerParamWizard(s, kDeclDPWizardImportacaoECD) {}

    std::string GetTituloWizard() const override { return "Importar ECD - SPED Contábil"; }

    void DataModuleCreate() override {
        ExcluirImportacoesExpiradasECD(GetSessao().GetConexao());
        TnDMPowerParamWizard::DataModuleCreate();
    }

    // Changes of the relation step not stored yet: "Sim" stores them, "Não" drops them, "Cancelar" stays.
    bool PodeFechar() override {
        if (Passos().empty()) return true;
        auto* relacao = dynamic_cast<TVornDPImportacaoECDRelacConta*>(Ativo().modulo);
        if (!relacao || !relacao->TemAlteracaoPendente()) return true;
        switch (fw::nMessageDlg("Existem alterações pendentes. Deseja gravar as mesmas?",
                                fw::TipoDialogo::Aviso, {"Sim", "Não", "Cancelar"},
                                "ImportacaoECDFecharAlteracoes")) {
        case 0:
            relacao->GravarAlteracaoPendente();
            return true;
        case 1:
            return true;
        default:
            return false;
        }
    }

    // The wizard really closes: its relation rows go.
    void DataModuleDestroy() override {
        if (TemParametro("idrequest")) {
            const auto id = fw::Trim(GetParametro("idrequest"));
            RemoverParametro("idrequest");
            fw::TnUtilRequestTemp(GetSessao().GetConexao()).DeleteTempData(std::stoll(id));
        }
        TnDMPowerParamWizard::DataModuleDestroy();
    }

protected:
    void CriarListaDM() override {
        TnDMPowerParamWizard::CriarListaDM();
        AddDP("TVornDPImportacaoECDParams", "Configurar Importação da ECD", true);
        AddDP("TVornDPImportacaoECDRelacConta", "Relacionar Plano de Contas", false);
        AddDP("TVornDPImportacaoECDResult", "Conferir Dados Importados", true);
    }
};

} // namespace

static const fw::RegistrarClasse<TVornDPWizardImportacaoECD> regDPWizardImportacaoECD{
    kClasseDPWizardImportacaoECD, "TnDMPowerParamWizard",
    fw::AcoesDoProcesso(kDeclDPWizardImportacaoECD, kClasseDPWizardImportacaoECD)};

} // namespace vorn::ecd
