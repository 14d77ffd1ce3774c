#pragma once
// "Duplicar Notas Explicativas - Demonstrações Contábeis": copies a company's note references of the ticked
// statements to the destination companies, keeping or replacing the references a destination already has.
// One transaction for the whole run: a failure in any destination undoes them all.

#include "framework/dm/TnDMPowerParam.h"

#include <set>
#include <string>

namespace vorn {

class TVornDPDuplicarCfgNotaExplicaRef : public fw::TnDMPowerParam {
public:
    explicit TVornDPDuplicarCfgNotaExplicaRef(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    void Duplicar(int destino, const std::set<int>& comPlano, const std::set<int>& comDMPL);
    void Copiar(const char* tabela, int destino);

    int FCodigoEmpresaOrig = -1;
    std::string FCodigoEmpresaDest;
    bool FDuplicarDRE = false;
    bool FDuplicarBalPat = false;
    bool FDuplicarDMPL = false;
    bool FDuplicarDLPA = false;
    bool FAlterarDadosDestino = false;
};

inline constexpr const char* kMsgDuplicarNotaRefDREOutroPlano =
    "Configuração da DRE não pode ser duplicada. Empresa destino utiliza outro plano de DRE.";

} // namespace vorn
