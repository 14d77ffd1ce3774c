#pragma once
// What the journal-entry module hands to its screen-behaviour strategy: everything that depends on how the
// module is shown (desktop window or web front end). The module owns exactly one strategy, chosen once when
// it is created (CriarControleEventosLctoCtb), and calls it only through this contract.

#include "entries/journal/VornConfigEmpresaLctoCtb_U.h"
#include "framework/base/Data.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace fw {
class TnClientDataSet;
class TnField;
} // namespace fw

namespace vorn {

class TVornDMLctoCtb;

// Editing status shown on the desktop screen.
enum class TnStatusLctoCtb { slcInserindo = 0, slcPaginando = 1, slcAlterando = 2 };

struct FiltroProdutor {
    int codigoEmpresa = 0;
    int codigoEstab = 0;
    friend bool operator==(const FiltroProdutor&, const FiltroProdutor&) = default;
};

class ILctoCtb {
public:
    virtual ~ILctoCtb() = default;
    ILctoCtb() = default;
    ILctoCtb(const ILctoCtb&) = delete;
    ILctoCtb& operator=(const ILctoCtb&) = delete;

    // The setters store their argument and answer the strategy, so that they chain.
    virtual ILctoCtb& SetnDMClientDataSet(TVornDMLctoCtb& modulo) = 0;
    virtual ILctoCtb& SetMostrarMsgInformacao(bool mostrar) = 0;
    virtual ILctoCtb& SetConfigEmpresaLctoCtb(const TConfigEmpresaLctoCtb& config) = 0;
    virtual ILctoCtb& SetControleLctoPadraoLancaProg(bool lancaProg) = 0;

    virtual void DataModuleCreate() = 0;
    virtual void DataModuleDestroy() = 0;
    // The complement of an entry with the automatic pieces of its history's placeholders filled in.
    virtual std::string FormatarComplementoHistorico(std::int64_t historico, std::int64_t contaDeb,
                                                     std::int64_t contaCred, std::int64_t chave,
                                                     fw::Data data, const std::string& complemento) = 0;
    virtual void ConfigurarAutoValorInterno(fw::TnClientDataSet& ds) = 0;
    virtual bool PodeLancarGerencialNoAfterPost() = 0;
    // The company and establishment whose rural-producer registration decides EhProdutorRural; the caller
    // binds them into its query.
    virtual FiltroProdutor FiltroSQLEhProdutor() = 0;
    // True where someone looks at the screen: a desktop screen shown to a user, or any web request.
    virtual bool PodeConfigurarVisualOrEhHttpExe() = 0;
    virtual bool EhClientDataSetInsert() = 0;
    virtual void Refresh() = 0;
    virtual void AntesConfigurar() = 0;
    virtual void DepoisConfigurar() = 0;
    virtual void CriarForm() = 0;
    // The module's form went away.
    virtual void Notification() = 0;
    virtual void ConfigurarSPED() = 0;
    virtual void nClientDataSetCONTACTBChange(fw::TnField& campo) = 0;
    virtual void nClientDataSetCODIGOHISTCTBChange(fw::TnField& campo) = 0;
    virtual void nActLancamentosAutomaticosExecute() = 0;
    virtual void nActPesquisarExecute() = 0;
    virtual void nActUltimosLancamentosExecute() = 0;
    virtual void nActVincularParticipantesExecute() = 0;
    virtual void nActLancamentoFiscalSocietarioExecute() = 0;
    virtual void ConfigurarCampo(fw::TnField& campo) = 0;
    virtual void nClientDataSetBeforeDelete(fw::TnClientDataSet& ds) = 0;
    virtual void nClientDataSetTRANSCTBSetText(fw::TnField& campo, const std::string& texto) = 0;
    virtual void nClientDataSetCHAVELCTOCTBSetText(fw::TnField& campo, const std::string& texto) = 0;
    virtual void ConfigurarControlSaldo(TnTipoExibeTituloSaldo tipo) = 0;
    virtual void ConfigurarControlTitulo(TnTipoExibeTituloSaldo tipo) = 0;
    virtual void AtualizarGridLctosProgramados() = 0;
    virtual void MostrarCadastroDataExtemp() = 0;
    virtual void MostrarCadastroRegistroQ100() = 0;
    virtual void MostrarDiferenca() = 0;
    virtual void ExibeSaldos() = 0;
    virtual void VerificarClose() = 0;
    virtual void ConfigurarTabela() = 0;
    virtual void RefreshDifTransacao() = 0;
    // True when the IFRS option must be read again for this key.
    virtual bool VerificarChaveConfigIFRS(const std::string& chave) = 0;
    virtual void AlterarStatus(TnStatusLctoCtb status) = 0;
    virtual void nClientDataSetCalcFields(fw::TnClientDataSet& ds) = 0;
    // Null when the strategy has nothing to add.
    virtual nlohmann::json PegarJsonConfigExtra() = 0;
    virtual nlohmann::json PegarJsonConteudo() = 0;
    virtual void nDataSetProviderAfterApplyUpdates() = 0;
};

class ILctoCtbFactory {
public:
    virtual ~ILctoCtbFactory() = default;
    // The desktop strategy when `desktop`, else the web one.
    virtual std::unique_ptr<ILctoCtb> CriarControleEventosLctoCtb(bool desktop) = 0;
};

} // namespace vorn
