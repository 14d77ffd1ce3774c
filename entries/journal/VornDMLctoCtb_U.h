#pragma once
// The journal-entry module: one screen over LCTOCTB (one row = a debit account, a credit account and a
// value). Other subsystems create it by name to type, import or generate entries. It carries the company's
// entry configuration, the current selection, the flags callers set before they use it, and one
// screen-behaviour strategy (ILctoCtb) to which what depends on the kind of screen is delegated.
//
// The class is written in several units: this one's .cpp (creation, defaults, saving, managerial split),
// the validation (VornDMLctoCtbValidacao_U.cpp), the delete chain and the transactions
// (VornDMLctoCtbExclusao_U.cpp, VornDMLctoCtbTransacao_U.cpp), the field events and the balance cache
// (VornDMLctoCtbCampos_U.cpp, VornDMLctoCtbSaldo_U.cpp).

#include "entries/journal/VornConfigEmpresaLctoCtb_U.h"
#include "entries/journal/VornLctoCtbInterface_U.h"
#include "entries/journal/VornLctoCtbRecord_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vorn {

class TnServicoLctoCtbExcluido;

class TVornDMLctoCtb : public fw::TnDMClientDataSet {
public:
    TVornDMLctoCtb(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao);
    ~TVornDMLctoCtb() override;

    void DataModuleCreate() override;
    void DataModuleDestroy() override;
    void Refresh() override;
    std::string PegarVerificaSelecao() const override;
    std::string ChavePrimaria() const override;

    // ---- The company's entry configuration ----
    TVornConfigEmpresaLctoCtb& ConfigEmpresaLctoCtb() { return *FConfigEmpresaLctoCtb; }
    // The strategy chosen at creation.
    ILctoCtb& ControleEventosLctoCtb() { return *FControleEventosLctoCtb; }

    // ---- Selection ----
    // The company of the entry: the row's, else the dataset parameter, else the selection's.
    fw::Variant PegarCodigoEmpresa();
    // Read from the session's selection once per instance (a value of 0 is read again).
    int GetCodigoEmpresaSelecao();
    int GetCodigoEstabSelecao();
    fw::DataHora GetDataInicialSelecao();
    fw::DataHora GetDataFinalSelecao();
    bool GetFilialSelecionada();

    // ---- Flags callers set ----
    bool AcessoMenu() const { return FAcessoMenu; }
    void SetAcessoMenu(bool valor) { FAcessoMenu = valor; }
    bool GetModoAnalitico() const { return FModoAnalitico; }
    void SetModoAnalitico(bool valor);
    bool LctoGeradoPorConciliacaoBancaria() const { return FLctoGerConcBanc; }
    void SetLctoGeradoPorConciliacaoBancaria(bool valor) { FLctoGerConcBanc = valor; }
    int CodigoEmpresaSPED() const { return FCodigoEmpresaSPED; }
    void SetCodigoEmpresaSPED(int valor) { FCodigoEmpresaSPED = valor; }
    fw::Data DataOpcaoSPED() const { return FDataOpcaoSPED; }
    void SetDataOpcaoSPED(fw::Data valor) { FDataOpcaoSPED = valor; }
    bool GetPodeLancarGerencial() const { return FPodeLancarGerencial; }
    void SetPodeLancarGerencial(bool valor) { FPodeLancarGerencial = valor; }
    bool GetPodeLancarAtividade() const { return FPodeLancarAtividade; }
    void SetPodeLancarAtividade(bool valor) { FPodeLancarAtividade = valor; }

    // ---- State of the screen ----
    bool TeveInsercao() const { return FTeveInsercao; }
    void SetTeveInsercao(bool valor) { FTeveInsercao = valor; }
    fw::DataHora DataHoraIniFrmCriado() const { return FDataHoraIniFrmCriado; }
    bool AtualizarDMTrans() const { return FAtualizarDMTrans; }
    void SetAtualizarDMTrans(bool valor) { FAtualizarDMTrans = valor; }
    fw::EstadoDataSet ClientOperantion() const { return FClientOperantion; }
    void SetClientOperantion(fw::EstadoDataSet estado) { FClientOperantion = estado; }
    const TUltLctoCtb& UltLctoCtb() const { return FUltLctoCtb; }
    void SetUltLctoCtb(const TUltLctoCtb& ult) { FUltLctoCtb = ult; }

    // ---- Transactions ----
    std::int64_t TransacaoAtual() const { return FTransacaoAtual; }
    void SetTransacaoAtual(std::int64_t valor) { FTransacaoAtual = valor; }
    bool NovaTransacao() const { return FNovaTransacao; }
    void SetNovaTransacao(bool valor) { FNovaTransacao = valor; }
    fw::Data OldTransDate() const { return FOldTransDate; }
    void SetOldTransDate(fw::Data valor) { FOldTransDate = valor; }
    const std::string& OldTransTipoLcto() const { return FOldTransTipoLcto; }
    void SetOldTransTipoLcto(std::string valor) { FOldTransTipoLcto = std::move(valor); }

    // ---- The entry before the edit ----
    fw::Data DataLctoCtbOld() const { return FDataLctoCtbOld; }
    void SetDataLctoCtbOld(fw::Data valor) { FDataLctoCtbOld = valor; }
    std::int64_t ContaCtbDebOld() const { return FContaCtbDebOld; }
    void SetContaCtbDebOld(std::int64_t valor) { FContaCtbDebOld = valor; }
    std::int64_t ContaCtbCredOld() const { return FContaCtbCredOld; }
    void SetContaCtbCredOld(std::int64_t valor) { FContaCtbCredOld = valor; }
    const fw::Decimal& ValorLctoCtbOld() const { return FValorLctoCtbOld; }
    void SetValorLctoCtbOld(const fw::Decimal& valor) { FValorLctoCtbOld = valor; }
    const std::string& ComplHistOld() const { return FComplHistOld; }
    void SetComplHistOld(std::string valor) { FComplHistOld = std::move(valor); }

    // ---- Services ----
    TnServicoLctoCtbExcluido& ServicoLctoCtbExcl() { return *FServicoLctoCtbExcl; }

    // ---- Extension points of the other units ----
    // Validation on post: VornDMLctoCtbValidacao_U.cpp. ValidarDado and ValidarImportacao call only these,
    // so they run the inherited checks themselves at their place.
    void ValidarLctoCtb();
    void ValidarImportacaoLctoCtb();
    // Delete chain and transactions: VornDMLctoCtbExclusao_U.cpp, VornDMLctoCtbTransacao_U.cpp. The
    // dataset's BeforeDelete and AfterDelete call the first two.
    void AntesDeExcluirLctoCtb();
    void DepoisDeExcluirLctoCtb();
    void GetNextTransacao();
    // Field events and the balance cache: VornDMLctoCtbCampos_U.cpp, VornDMLctoCtbSaldo_U.cpp. The first
    // runs once when the screen is configured; the second after each post and delete.
    void LigarEventosCamposLctoCtb();
    void AtualizarSaldosPosGravacao();

protected:
    void AntesConfigurar() override;
    void ConfigurarTabela() override;
    void ConfigurarCampo(fw::TnField& campo) override;
    void ConfigurarAutoValor() override;
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void ValidarImportacao() override;
    void LimparChaveConfig() override;

private:
    void CriarControleLctoCtb();
    void LigarEventosDataSet();

    std::unique_ptr<TVornConfigEmpresaLctoCtb> FConfigEmpresaLctoCtb;
    std::unique_ptr<ILctoCtb> FControleEventosLctoCtb;
    std::unique_ptr<TnServicoLctoCtbExcluido> FServicoLctoCtbExcl;
    bool FAcessoMenu = true;
    bool FAtualizarDMTrans = false;
    bool FModoAnalitico = false;
    bool FLctoGerConcBanc = false;
    bool FTeveInsercao = false;
    fw::DataHora FDataHoraIniFrmCriado;
    int FCodigoEmpresaSPED = 0;
    fw::Data FDataOpcaoSPED;
    bool FPodeLancarGerencial = true;
    bool FPodeLancarAtividade = false;
    // The selection as first read (0: not read yet).
    int FCodigoEmpresaSelecao = 0;
    int FCodigoEstabSelecao = 0;
    fw::DataHora FDataInicialSelecao;
    fw::DataHora FDataFinalSelecao;
    fw::EstadoDataSet FClientOperantion = fw::EstadoDataSet::Inactive;
    TUltLctoCtb FUltLctoCtb;
    std::int64_t FTransacaoAtual = 0;
    bool FNovaTransacao = false;
    fw::Data FOldTransDate;
    std::string FOldTransTipoLcto;
    fw::Data FDataLctoCtbOld;
    std::int64_t FContaCtbDebOld = 0;
    std::int64_t FContaCtbCredOld = 0;
    fw::Decimal FValorLctoCtbOld;
    std::string FComplHistOld;

    // -- validation --
    // -- end of validation --

    // -- delete chain --
    // -- end of delete chain --

    // -- field events and balance cache --
    // VornDMLctoCtbCampos_U.cpp and VornDMLctoCtbSaldo_U.cpp. The screens report entering and leaving a
    // field through these; value changes are hooked on the fields themselves.
public:
    void EntrarCotacaoMoeda();
    void SairCotacaoMoeda();
    void SairValorLctoMoeda();
    void SairValorLctoCtb();
    void SairDataLctoCtb();
    void SairTransCtb();
    void SairCodigoLctoProg();
    void SairCodigoEstab();
    // Proposes the last valid quotation of the accounts' quotation type into an empty quotation.
    void SugerirCotacaoMoeda();

    // The balance of an account at an establishment up to a day, as shown beside the account.
    std::string BuscarSaldo(int empresa, int estab, std::int64_t conta, fw::Data data);
    class TnCacheSaldoLctoCtb& CacheSaldo();
    // Creates the debit/credit difference module and opens its datasets (when the screen is built).
    void CheckDifSaldo();
    // Null until CheckDifSaldo.
    fw::TnDM* DMDifSaldo();
    fw::TnClientDataSet* CDSDiferenca();
    fw::TnClientDataSet* CDSDifTransacao();
    bool GetControlarDiferenca();
    void SetControlarDiferenca(bool valor);
    // The totals of one transaction into the transaction-difference dataset; a zero difference removes it.
    void AtualizarCdsDifTransacao(std::int64_t transacao, const fw::Decimal& debito,
                                  const fw::Decimal& credito, const fw::Decimal& diferenca);

private:
    class TnEstadoCamposLctoCtb& EstadoCampos();
    // Shared so that this header needs no definition of it.
    std::shared_ptr<class TnEstadoCamposLctoCtb> FEstadoCampos;
    // -- end of field events and balance cache --
};

} // namespace vorn
