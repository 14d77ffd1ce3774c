#pragma once
// The behaviour both entry-screen strategies share. What only a desktop window or only the web front end
// can answer stays abstract; the rest does nothing here and the strategies fill what they show.

#include "entries/journal/VornLctoCtbInterface_U.h"

namespace fw {
class TnDMClientDataSet;
}

namespace vorn {

class TnLctoCtb : public ILctoCtb {
public:
    ILctoCtb& SetnDMClientDataSet(TVornDMLctoCtb& modulo) final;
    ILctoCtb& SetMostrarMsgInformacao(bool mostrar) final;
    ILctoCtb& SetConfigEmpresaLctoCtb(const TConfigEmpresaLctoCtb& config) final;
    ILctoCtb& SetControleLctoPadraoLancaProg(bool lancaProg) final;

    void DataModuleDestroy() override {}
    std::string FormatarComplementoHistorico(std::int64_t historico, std::int64_t contaDeb,
                                             std::int64_t contaCred, std::int64_t chave, fw::Data data,
                                             const std::string& complemento) override;
    // A new entry of an import without an origin is marked as imported ("IP").
    void ConfigurarAutoValorInterno(fw::TnClientDataSet& ds) override;
    bool PodeLancarGerencialNoAfterPost() override;
    // Reads the selection period and the company configuration again, recomputes the difference panel
    // (on a new movement dataset when the by-establishment setting changed), reloads the user's last
    // entries and the managerial lines, and empties the balance cache.
    void Refresh() override;
    // Points the difference panel at the current selection; the screen that has the panel does it.
    virtual void RefreshFraDifSaldo() {}
    void AntesConfigurar() override {}
    void DepoisConfigurar() override {}
    void CriarForm() override {}
    void Notification() override {}
    void ConfigurarSPED() override {}
    void nClientDataSetCONTACTBChange(fw::TnField&) override {}
    void nClientDataSetCODIGOHISTCTBChange(fw::TnField&) override {}
    // The main menu's automatic entries (the user process files): the only one runs at once; among several
    // the user picks one (a desktop pops the menu up, a browser lists it). Nothing without a main menu.
    void nActLancamentosAutomaticosExecute() override;
    void nActPesquisarExecute() override {}
    void nActUltimosLancamentosExecute() override {}
    // The participants of the current entry and the date of a late entry (origin "XX"): a client that draws
    // its own screens (the browser) is asked to open them on the entry; a desktop window shows them.
    void nActVincularParticipantesExecute() override;
    // The relation of the current fiscal entry ("LF") to its corporate entry, outside cloud mode; opened as
    // the participants are.
    void nActLancamentoFiscalSocietarioExecute() override;
    void ConfigurarCampo(fw::TnField&) override {}
    void nClientDataSetBeforeDelete(fw::TnClientDataSet&) override {}
    void nClientDataSetTRANSCTBSetText(fw::TnField&, const std::string&) override {}
    void nClientDataSetCHAVELCTOCTBSetText(fw::TnField&, const std::string&) override {}
    void ConfigurarControlSaldo(TnTipoExibeTituloSaldo) override {}
    void ConfigurarControlTitulo(TnTipoExibeTituloSaldo) override {}
    void AtualizarGridLctosProgramados() override {}
    void MostrarCadastroDataExtemp() override;
    // The Q100 record of the current saved entry of a rural producer, opened as the participants are.
    void MostrarCadastroRegistroQ100() override;
    void MostrarDiferenca() override {}
    void ExibeSaldos() override {}
    void VerificarClose() override {}
    void ConfigurarTabela() override {}
    void AlterarStatus(TnStatusLctoCtb) override {}
    void nClientDataSetCalcFields(fw::TnClientDataSet&) override {}
    nlohmann::json PegarJsonConfigExtra() override { return nullptr; }
    nlohmann::json PegarJsonConteudo() override { return nullptr; }
    void nDataSetProviderAfterApplyUpdates() override {}

protected:
    TVornDMLctoCtb& FVornDMLctoCtb() const;
    fw::TnClientDataSet& FnClientDataSet() const;
    const TConfigEmpresaLctoCtb& ConfigEmpresa() const { return FConfigEmpresaLctoCtb; }
    bool MostrarMsgInformacao() const { return FMostrarMsgInformacao; }
    bool ControleLctoPadraoLancaProg() const { return FControleLctoPadraoLancaProg; }

    // The description of a history code; empty when the code is unknown.
    std::string GetHistorico(std::int64_t historico);
    // The description of an account of the company; empty when the chart has no such account.
    std::string GetDescricaoConta(std::int64_t conta);
    // The complement as given, or the one stored for a saved entry (key not 0) when it is blank.
    std::string GetComplementoHist(std::int64_t chave, const std::string& complemento);
    // One piece per placeholder of `lista` ("A|B|"), each followed by "|": the automatic value unless the
    // complement's piece at that place already holds it or the placeholder is not automatic. A failure
    // is raised to the caller, so that a half-built complement is never taken for the whole one.
    std::string PegarDescricaoConta(std::int64_t contaDeb, std::int64_t contaCred, std::int64_t chave,
                                    const std::string& lista, const std::string& complemento, fw::Data data);

private:
    // The company of the entries the history lookups read.
    int EmpresaHistoricoLctoCtb();

    // The module that owns this strategy.
    TVornDMLctoCtb* FnDMClientDataSet = nullptr;
    bool FMostrarMsgInformacao = false;
    TConfigEmpresaLctoCtb FConfigEmpresaLctoCtb;
    bool FControleLctoPadraoLancaProg = false;
};

} // namespace vorn
