#pragma once
// "Copiar Descrições Bancárias para Conciliação": turns a company's older description rules
// (CONCBANCDEFCOMPL) into statement/entry relations, one per account and description regardless of case,
// the first rule of the order (a partial one before an exact one) winning; the others, and rules whose
// relation already exists, are counted as ignored.

#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>

namespace vorn {

struct ContagemCopiaRelacao {
    std::int64_t copiados = 0;
    std::int64_t ignorados = 0;
};

// The copy in the caller's transaction, through one prepared insert.
ContagemCopiaRelacao CopiarDescricoesParaRelacoes(fw::Conexao& con, int empresa);

class TVornDPRelacaoExtratoLcto : public fw::TnDMPowerParam {
public:
    explicit TVornDPRelacaoExtratoLcto(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
};

// "Replicar Configuração do Relacionamento Extrato/Lançamento": the relations of one account are added to
// other accounts of the same company, keeping those a destination already has for a description.
class TVornDPReplicarConfiguracaoRelacaoExtratoLcto : public fw::TnDMPowerParam {
public:
    explicit TVornDPReplicarConfiguracaoRelacaoExtratoLcto(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
};

} // namespace vorn
