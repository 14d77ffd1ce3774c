#pragma once
// Relates the accounts of a standard chart or of one company's chart to a group chart: one grid row per
// account, the group account edited in place, suggested, audited or replicated to sister accounts, and saved
// in one transaction. A failed save leaves the edits pending, so closing still asks about them.

#include "core/closing_groups/holding/VornGrupoEmpresaRelacionarPlanoInterfaces_U.h"
#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/dm/TnDMPowerParamTab.h"

#include <string>
#include <vector>

namespace vorn {

class TnGrupoEmpresaRelacionarPlanoFactory;
struct LinhaRelacaoAlterada;

// A variant's declaration: its first panel item, the account item's dictionary and lookup, its menu entry
// and the name of its relation dataset.
fw::DeclaracaoProcesso DeclaracaoGrupoEmpresaRelacionarPlano(std::string caption, fw::ItemParam primeiro,
                                                             fw::ItemParam conta, int ordem,
                                                             std::string resultado);

class TVornDPGrupoEmpresaRelacionarPlanoBase : public fw::TnDMPowerParamTab {
public:
    TVornDPGrupoEmpresaRelacionarPlanoBase(fw::Sessao& s, const fw::DeclaracaoProcesso& declaracao);

    fw::TnClientDataSet& CdsPlano() const;
    const TRecParams& RecParams() const { return FRecParams; }

    void nActSugerirRelacionamentoExecute();
    void nActAuditarRelacionamentoExecute();
    void nActReplicarParaContasIrmasExecute();
    // Checks and saves the pending rows; false when the save failed (the edits stay pending).
    bool SalvarRelacionamento();
    void Gravar() { actGravarExecute(); }
    std::string GetFormClass() const override { return "TVornFMGrupoEmpresaRelacionarPlano"; }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

    // The variant's chart kind and its own panel item.
    virtual IRelacionarPlanoOperacoesFactory&
    EscolherPlano(TnGrupoEmpresaRelacionarPlanoFactory& fabrica) const = 0;
    virtual void ValidarChavePlano(TRecParams& params) = 0;

private:
    void Carregar();
    // Raises EnField on the first changed row whose group account the group chart refuses.
    void ValidarGrupEmpTipoConta(const std::vector<LinhaRelacaoAlterada>& alteradas);
    void ChecarLinhaEditada(fw::TnClientDataSet& ds);

    TRecParams FRecParams;
};

inline constexpr const char* kMsgRelacionarContaNaoEditavel =
    "O relacionamento desta conta é feito no plano padrão da empresa!";

} // namespace vorn
