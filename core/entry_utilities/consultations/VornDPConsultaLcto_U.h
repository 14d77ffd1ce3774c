#pragma once
// The journal entries of one company that match up to nineteen optional criteria, with the entries the
// user's entry filter hides left out and counted, values converted into a chosen currency at each entry's
// date, and, for a functional currency, that currency's closing entries. The rows' commands open the entry
// of a row, type a new entry based on it, and keep the row up to date afterwards.

#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vorn {

class TVornDPConsultaLcto : public fw::TnDMPowerParam {
public:
    explicit TVornDPConsultaLcto(fw::Sessao& s);

    std::string PegarVerificaSelecao() const override;
    std::string GetFormClass() const override;
    std::vector<std::string> PegarRelatorios() const override;

    // The current row's entry on the journal-entry screen ("ActAbrirCadastro", a double click), and a new
    // entry based on it ("actAbrirNovoLctoCtb"); the row follows what was saved or deleted there.
    void AbrirCadastroAtual();
    void NovoLctoCtbAtual();
    // The result as the report "VornRRConferenciaLanc" ("actExibirRelatorioLctoCtb", F6), in the mode the
    // user picks; nothing for an empty result or when the user cancels. Answers the file written.
    std::optional<std::filesystem::path> ImprimirConsulta();

    // Rows the entry filter left out in the last run.
    int LctoCtbFiltrado() const { return lctoCtbFiltrado_; }
    // "Foram encontrados N lançamentos" and the filtered count, as the last run ended.
    const std::string& TextoStatus() const { return textoStatus_; }

protected:
    void ValidarDado() override;
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;

private:
    struct Execucao;
    void LerLancamentos(Execucao& e);
    void LerZeramentos(Execucao& e);
    bool ConsultaZeramento();
    void AtualizarLinha(bool novo);

    int codigoEmpresa_ = -1;
    std::string codigoEstab_;
    int codigoMoeda_ = 0;
    bool gerarSaldoMoedaFuncional_ = false;
    int lctoCtbFiltrado_ = 0;
    std::string textoStatus_;
};

} // namespace vorn
