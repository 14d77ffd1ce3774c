#pragma once
// "Gerar Justificativa Registro K915 e K935": every account of the company chart, or of a standard chart,
// with the text the company's ECD is to carry for it in register K915 or K935, edited in one grid and saved
// through the register (TVornDMContaJustificativaRegK915/K935, opened by name) so that its rules hold.

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParamTab.h"

#include <cstdint>
#include <string>

namespace vorn::ecd {

enum class TnReg { tnK915, tnK935 };

class TVornDPGerarJustificativaRegK915eK935 : public fw::TnDMPowerParamTab {
public:
    std::string GetFormClass() const override;
    explicit TVornDPGerarJustificativaRegK915eK935(fw::Sessao& sessao);

    fw::TnClientDataSet& Grade() const { return Resultado("nClientDataSet"); }
    // Copies the current row's changed text to every account of the list.
    void nActReplicarConfiguracoesExecute();
    // Saves the changed rows and reloads; false when a text was refused (nothing is written then).
    bool Gravar();

protected:
    void ValidarDado() override;
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;
    void actGravarExecute() override;

private:
    std::string Tabela() const;
    void Carregar();

    int FCodigoEmpresa = 0;
    std::string FCFGEmpresaCodigoPadrao;
    int FCodigoPadrao = 0;
    TnReg FTipoRegistro = TnReg::tnK935;
    bool FErroLength = false;
    bool FSomentePlanoEspec = true;
    bool carregando_ = false;
};

} // namespace vorn::ecd
