#include "result_screens/screens/GerenteGradeUsuario.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/GradesUsuario.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"

#include <string>

namespace vorn {

fw::TnGerentecxGrid& GerenteGradeUsuario(std::unique_ptr<fw::TnGerentecxGrid>& gerente,
                                         fw::TnDMPowerParam& processo, std::string_view resultado,
                                         std::string_view sufixo) {
    auto& dados = processo.Resultado(resultado);
    if (!gerente || &gerente->DataSet() != &dados)
        gerente = std::make_unique<fw::TnGerentecxGrid>(processo.NomeClasse() + std::string(sufixo), dados);
    gerente->ConfigurarGridFields(true, true);
    gerente->ColumnAutoWidth(true);
    fw::RestaurarLayoutUsuario(processo.GetSessao(), *gerente);
    return *gerente;
}

} // namespace vorn
