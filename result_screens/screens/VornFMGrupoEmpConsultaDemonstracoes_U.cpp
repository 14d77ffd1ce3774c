// The group statements' result screen: the consolidated tab, then one per member company; the layout column
// "CampoStyle" stays hidden except in cloud mode, where the browser reads it.

#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/session/Sessao.h"
#include "result_screens/screens/TelaAbasGrupo.h"

namespace vorn {
namespace {

class TVornFMGrupoEmpConsultaDemonstracoes : public TnTelaAbasGrupo {
public:
    using TnTelaAbasGrupo::TnTelaAbasGrupo;

protected:
    std::string_view ChaveLista() const override { return "LstPlanoDemonstracoes"; }

    void PrepararAba(Aba& aba, bool nova) override {
        auto& grade = *aba.grade;
        grade.ConfigurarGridFields(true, false);
        if (grade.Colunas().Achar("CampoStyle") != nullptr && (!nova || !Processo().GetSessao().EhCloud()))
            grade.SetColunaVisivel("CampoStyle", false);
    }
};

} // namespace

static const fw::RegistrarTelaResultado telaGrupoEmpConsultaDemonstracoes{
    "TVornFMGrupoEmpConsultaDemonstracoes",
    [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFMGrupoEmpConsultaDemonstracoes>(p); }};

} // namespace vorn
