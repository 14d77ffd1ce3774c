#pragma once
// Relates the accounts of a chart to the lines of its statement plan of one kind, all accounts in one grid
// ("cdsConfigurarDRE") edited in place and saved with "Gravar". The accounts listed are those of the chart
// groups the kind takes; a save writes every listed account: the plan into the kind's code column and the
// line (or null) into its line column, with prepared statements in one transaction.

#include "framework/data/TnField.h"
#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/dm/TnDMPowerParamTab.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace vorn {

class TVornDPConfigurarDREBase : public fw::TnDMPowerParamTab {
public:
    TVornDPConfigurarDREBase(fw::Sessao& s, const fw::DeclaracaoProcesso& declaracao, std::string tab);

    fw::TnClientDataSet& Grade() const { return Resultado("cdsConfigurarDRE"); }
    // "Gravar" and "Cancelar" of the screen.
    void Gravar() { actGravarExecute(); }
    void CancelarEdicao() { actCancelarExecute(); }
    // The kind's short name ("DRE", "DOAR" ...) of the last load.
    const std::string& Sufixo() const { return sufixo_; }

protected:
    // What a variant reads: the chart's table and key, and its configuration (plan of the kind and group
    // types), raising the variant's own messages.
    struct ConfiguracaoPlano {
        std::int64_t codigoDemonst = 0;
        std::array<int, 9> tiposGrupo{};
    };
    virtual std::string TabelaPlano() const = 0;
    virtual std::string CampoChavePlano() const = 0;
    virtual std::int64_t ValorChavePlano() const = 0;
    virtual ConfiguracaoPlano LerConfiguracao() = 0;
    // Whether the account lies in the locked range of the standard chart (company charts only).
    virtual bool ContaDoPadrao(std::int64_t) const { return false; }
    // Refused rows before anything is written.
    virtual void ValidarAntesDeGravar() {}
    virtual std::string MensagemFalhaGravar() const = 0;
    virtual void AtualizarTelas() = 0;
    // The line typed into a row: the company variant takes its type, the standard one refuses a missing or
    // non-Normal line.
    virtual void LinhaDigitada(fw::TnField& campo);

    // The row's line type, which only the typed line sets: the user edits the line alone.
    static void DefinirTipoLinha(fw::TnField& tipoLinha, const fw::Variant& valor);

    void ValidarTipoPlano(int tipo, const std::string& mensagem);
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

    int TipoPlano() const { return tipo_; }
    // The plan's line types, read now.
    std::map<std::int64_t, int> TiposLinhas() const;
    std::int64_t CodigoDemonst() const { return codigoDemonst_; }
    // Moves the grid to the first row whose account is `conta`.
    void IrParaConta(std::int64_t conta);

    bool carregando_ = false;

private:
    void Carregar();

    int tipo_ = 0;
    std::string sufixo_;
    std::int64_t codigoDemonst_ = 0;
};

} // namespace vorn
