#pragma once
// "Notas Explicativas - Demonstrações Contábeis": the explanatory-note reference of every line of a
// company's DRE, balance sheet, DMPL and DLPA. The four lists are loaded at each run; the chosen one is the
// result "dataset", where only the reference can be edited. A save replaces the shown statement's references
// in one transaction and loads again; a failed save keeps the edits and the pending-changes flag.

#include "framework/dm/TnDMPowerParamTab.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fw {
class RowSet;
} // namespace fw

namespace vorn {

class TVornDPNotaExplicaDemonstracoesContabeis : public fw::TnDMPowerParamTab {
public:
    explicit TVornDPNotaExplicaDemonstracoesContabeis(fw::Sessao& s);
    ~TVornDPNotaExplicaDemonstracoesContabeis() override;

    std::string GetFormClass() const override;
    fw::TnClientDataSet& Dataset() const { return Resultado("dataset"); }
    // "DRE", "BALPAT", "DMPL" or "DLPA": the statement the dataset holds.
    const std::string& DemonstracaoExibida() const { return FExibida; }

    // Puts the chosen statement's loaded lines in the dataset (the statement combo's change).
    void MostrarDemonstracao();
    void Gravar() { actGravarExecute(); }
    void Cancelar() { actCancelarExecute(); }
    // The form's close query: with unsaved edits asks whether to save them first.
    bool PodeFechar();

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    void Carregar();
    void CarregarDRE();
    void CarregarBalancoPatrimonial();
    void CarregarDMPL();
    void CarregarDLPA();
    bool ContaForaDoBalanco(std::int64_t conta, const std::string& classificacao,
                            const std::map<std::string, int>& compensacao);
    void GravarReferencias();

    int FCodigoEmpresa = 0;
    std::string FExibida;
    std::map<std::string, std::unique_ptr<fw::RowSet>> FDemonstracoes;
    bool FCarregando = false;
};

inline constexpr const char* kMsgNotaExplicaRefGravadas = "Configurações gravadas com sucesso!";
inline constexpr const char* kMsgNotaExplicaRefErroGravar =
    "Problema ao gravar as configurações no Banco de Dados! Mensagem original: ";
inline constexpr const char* kMsgNotaExplicaRefErroCarregar =
    "Problema ao carregar as configurações! Mensagem Original: ";

} // namespace vorn
