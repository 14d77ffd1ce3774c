#pragma once
// "Duplicar Descrições Bancárias para Conciliação": copies one company's bank-description rules
// (CONCBANCDEFCOMPL) into other companies whose charts have the same accounts with the same descriptions.
// A destination rule of the same account and history whose description differs only in accents, case or
// surrounding blanks counts as existing: skipped ("Ignorar") or overwritten ("Substituir"), and then only
// that rule. Problems are reported per destination company and the copy goes on.

#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace fw {
class RowSet;
}

namespace vorn {

// Accents dropped, lower case, blanks around removed: how two descriptions are told equal.
std::string DescricaoBancariaNormalizada(std::string_view descricao);

class TVornDPDuplCfgConcBancDefCompl : public fw::TnDMPowerParam {
public:
    explicit TVornDPDuplCfgConcBancDefCompl(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    struct Destino {
        int empresa = 0;
        std::string nome;
    };
    void DuplicarPara(const fw::RowSet& origem, const Destino& destino, bool substituir);
};

} // namespace vorn
