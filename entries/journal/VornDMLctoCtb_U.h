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
#include "entries/managerial_balances/VornDMLctoGer_U.h"
#include "entries/managerial_balances/VornServicoAtividade_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class TnServicoLctoCtbExcluido;

// Blank as the entry module takes a value: null, or a text of spaces only; a number never is.
bool VazioLctoCtb(const fw::Variant& valor);

class TVornDMLctoCtb : public fw::TnDMClientDataSet {
public:
    TVornDMLctoCtb(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao);
    ~TVornDMLctoCtb() override;

    void DataModuleCreate() override;
    void DataModuleDestroy() override;
    void Refresh() override;
    std::string ChavePrimaria() const override;
    // An import opened without a filter reads no entry of the period: it only appends.
    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;
    // An import posting outside a transaction draws its entries' keys a block at a time.
    void SetImportacao(bool valor) override;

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
    // The next reading of the period goes to the selection again.
    void EsquecerPeriodoSelecao();
    // Clears the functional-currency values of a row outside its company's functional-currency use.
    void LimparCamposMoedaFuncional();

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
    // Also settable by name ("PodeLancarGerencial", "PodeLancarAtividade"), as callers that create the
    // module by name set them.
    bool GetPodeLancarGerencial() const { return FPodeLancarGerencial; }
    void SetPodeLancarGerencial(bool valor);
    bool GetPodeLancarAtividade() const { return FPodeLancarAtividade; }
    // The rows an import posts next are opening entries (TnRegrasDataLctoCtb::DataRegrasAbertura); only an
    // import may post them. Settable by name ("LctoAberturaExercicio").
    bool GetLctoAberturaExercicio() const { return FLctoAberturaExercicio; }
    void SetLctoAberturaExercicio(bool valor) { FLctoAberturaExercicio = valor; }
    void SetPodeLancarAtividade(bool valor);
    // The company keeps SPED books at the reference date, or adopts IFRS. Read from the framework's option
    // caches; a change of company drops the open transaction, which belonged to the other one.
    bool GetPossuiSPED();
    bool GetEhOptanteIFRS();
    // The establishment the strategy names (FiltroSQLEhProdutor) is a rural producer's (ESTAB.CAEPF 2); read
    // again when the establishment changes.
    bool EhProdutorRural();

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

    // ---- Managerial split and activity detail ----
    // Made on first use: a module made for one entry shares the managerial module "Individual", an import
    // the one "Import" (in import mode); a screen has its own.
    TVornDMLctoGer& GetDMLctoGer();
    // Hand the row's company, key, date and value (and the side's account) to the managerial module.
    void CarregarLctoCtbGerencial();
    void CarregarContaDebGerencial(std::int64_t conta);
    void CarregarContaCredGerencial(std::int64_t conta);
    // Reads into the managerial module the lines of its entry, narrowed by the fields named ("CHAVELCTOCTB",
    // "CONTACTB", "NATURLCTOCTB").
    void AtualizarFiltroLctoGer(const std::vector<std::string>& campos);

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
    // The screen-behaviour strategy, made at creation: by run mode here (web or desktop); the older module
    // answers its own.
    virtual std::unique_ptr<ILctoCtb> CriarEstrategiaLctoCtb();
    // Whether the row's side (NATURLCTOCTB) is a calculated field of the dataset; the older module has it
    // only when serving the web.
    virtual bool TemNaturLctoCtbCalculado() const { return true; }
    // Inside the saving transaction, right after the entry row is written: its cost-centre and activity
    // lines, so that the entry and its lines are written together or not at all.
    void SincroCopiarDados(const fw::Alteracao& alteracao) override;

private:
    void CriarControleLctoCtb();
    void AntesDePostarLctoCtb();
    void DepoisDePostarLctoCtb();
    // The entry as the save wrote it, and as it was before.
    struct LinhaGravadaLctoCtb {
        int empresa = 0;
        std::int64_t chave = 0;
        fw::Data data;
        std::int64_t contaDeb = 0;
        std::int64_t contaCred = 0;
        fw::Decimal valor;
    };
    LinhaGravadaLctoCtb LerLinhaGravada(const std::vector<fw::Variant>& valores);
    // The places of the saved row's fields (company, key, date, debit, credit, value) among the dataset's.
    using PosicoesLinhaGravadaLctoCtb = std::array<std::size_t, 6>;
    bool PosicoesLinhaGravadaValem(std::size_t quantos);
    static LinhaGravadaLctoCtb LinhaGravadaDasPosicoes(const std::vector<fw::Variant>& valores,
                                                       const PosicoesLinhaGravadaLctoCtb& posicoes);
    bool GravaRateioGerencial();
    bool GravaAtividades();
    void GravarRateioGerencial(const LinhaGravadaLctoCtb& nova,
                               const std::optional<LinhaGravadaLctoCtb>& antiga);
    // The entry's managerial lines into the managerial module, before the split works on them.
    void LerLinhasGerenciaisGravadas(bool novaEntrada);
    // Whether the database holds managerial lines under a new imported entry's key, as one probe of the
    // save's new keys found; none when the key was not probed or the answer may no longer hold.
    std::optional<bool> LinhasGravadasImportacao(int empresa, std::int64_t chave);
    // The side's managerial lines wait on this module's screens to be saved with the entry.
    bool LadoComLinhasProprias(const LinhaGravadaLctoCtb& nova, int natureza);
    void GravarAtividades(const LinhaGravadaLctoCtb& nova, const std::optional<LinhaGravadaLctoCtb>& antiga);
    // The defaults of a new row (`novaLinha`, which then counts as unchanged) or of a row being posted.
    void ConfigurarAutoValorLctoCtb(bool novaLinha);
    void LigarEventosDataSet();
    void DepoisDeInserirLctoCtb();
    void DepoisDeCancelarLctoCtb();
    // Forgets the open transaction when the company read differs from the one of the last reading.
    void TrocarEmpresaTransacao(std::string& chave, int empresa);

    std::unique_ptr<TVornConfigEmpresaLctoCtb> FConfigEmpresaLctoCtb;
    std::unique_ptr<ILctoCtb> FControleEventosLctoCtb;
    std::unique_ptr<TnServicoLctoCtbExcluido> FServicoLctoCtbExcl;
    // The managerial module when this module owns it; FDMLctoGer points at it or at a shared one.
    fw::PtrDM FDMLctoGerProprio;
    TVornDMLctoGer* FDMLctoGer = nullptr;
    // An import's new entries posted since its last save, and what one probe found of their keys' managerial
    // lines (true: the database holds some), each answer used once, while the connection's mark stays.
    std::set<std::pair<int, std::int64_t>> FChavesNovasImportacao;
    std::map<std::pair<int, std::int64_t>, bool> FLinhasGravadasImportacao;
    std::uint64_t FMarcaLinhasGravadasImportacao = 0;
    // Where the saved row's fields were last found; none until a row has them all.
    std::optional<PosicoesLinhaGravadaLctoCtb> FPosLinhaGravada;
    bool FAcessoMenu = true;
    bool FAtualizarDMTrans = false;
    bool FModoAnalitico = false;
    bool FLctoGerConcBanc = false;
    bool FTeveInsercao = false;
    fw::DataHora FDataHoraIniFrmCriado;
    int FCodigoEmpresaSPED = 0;
    fw::Data FDataOpcaoSPED;
    // The company of the last SPED and IFRS readings (empty: none yet).
    std::string FChaveConfigSPED;
    std::string FChaveConfigIFRS;
    std::optional<FiltroProdutor> FChaveConfigProdutorRural;
    bool FProdutorRural = false;
    bool FPodeLancarGerencial = true;
    bool FPodeLancarAtividade = false;
    bool FLctoAberturaExercicio = false;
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
    // shared_ptr: the checker's type is complete only in the validation unit.
    std::shared_ptr<class TnChecagemLctoCtb> FChecagemLctoCtb;
    // The provider whose apply checks an import's day totals.
    const fw::TnDataSetProvider* FProviderTotaisDia = nullptr;
    // A bulk run's day totals, summed over its chunks: a day's one-sided entries may fall in two chunks.
    std::shared_ptr<class TnTotaisDiaImportacaoLctoCtb> FTotaisDiaLotes;
    void ValidarRegrasLctoCtb();
    void ConferirTotaisDiaImportacao(fw::TnClientDataSet& ds);
    void SomarTotaisDiaImportacao(fw::TnClientDataSet& ds, TnTotaisDiaImportacaoLctoCtb& totais);

public:
    void IniciarGravacaoEmLotes() override;
    void ConcluirGravacaoEmLotes() override;
    void EncerrarGravacaoEmLotes() noexcept override;

private:
public:
    // The checks of the row being posted, which the delete chain and the managerial split call too.
    TnChecagemLctoCtb& ChecagemLctoCtb();

private:
    // -- end of validation --

    // -- delete chain --
    // The delete chain (VornDMLctoCtbExclusao_U.cpp) and the transactions (VornDMLctoCtbTransacao_U.cpp).
    // What a row's delete takes with it, and the re-dating of its transaction, are written in the apply of
    // that row, inside the saving transaction: all of it or nothing.
public:
    // "Criar Transação": closes the open transaction (asking when it has a difference) and starts a new one
    // for a new row. "Continuar Transação": the current row's transaction becomes the open one.
    void nActCriarTransacaoExecute();
    void nActContinuarTransacaoExecute();
    // Closes the open transaction; with a difference, shows a warning or asks (and keeps it on "Não").
    void CloseTransacao(bool verificarDiferenca, bool perguntar);
    // The closing decision after the post of a typed row (insercao: it was inserted) or before a delete;
    // true when the transaction stays open.
    bool CanCloseTransacao(bool insercao);
    // Whether the current row's transaction has a debit/credit difference.
    bool PossuiDifTransacao();
    // Gives the row being posted its transaction number (companies with SPED books or the IFRS option): an
    // import's number is mapped, a typed one becomes the open transaction, else the open one or a new one.
    // The validation applies the same rule last, so that a number is drawn only for a post that goes on.
    void AtribuirTransacaoLctoCtb();
    // Before the post of an edited row whose date changed: asks whether the other rows of its transaction
    // move to the new date with it, when the row is saved.
    void VerificaAtualizarDatasTransacao();
    // Before a delete: asks whether the other rows of the row's transaction go with it; true on "Sim".
    bool VerificaDeletarLancamentosTransacao();

private:
    struct TEstadoExclusaoLctoCtb;
    struct TGanchoGravacaoLctoCtb;
    TEstadoExclusaoLctoCtb& EstadoExclusao();
    // The company whose transactions are numbered: the entry's, else CodigoEmpresaSPED.
    int EmpresaTransacaoLctoCtb();
    // Whether transactions are numbered and checked: the company keeps SPED books or adopts IFRS.
    bool ControlaTransacaoLctoCtb();
    // The number rule of AtribuirTransacaoLctoCtb, for a caller that already knows transactions are kept.
    void NumerarTransacaoLctoCtb();
    // The key list callers set with SetVerificaSelecaoManual; empty when none.
    std::string SelecaoManualLctoCtb() const;
    // Puts the delete chain and the re-dating into the provider's apply (again when it is rebuilt).
    void GarantirGanchoGravacaoLctoCtb();
    void AntesDeGravarLctoCtb(fw::TipoAtualizacao tipo, const fw::Alteracao& alteracao);
    // Shared, so that the header needs only its name.
    std::shared_ptr<TEstadoExclusaoLctoCtb> FEstadoExclusao;
    // -- end of delete chain --

    // -- editing, commands and notices --
    // VornDMLctoCtbEdicao_U.cpp: before-edit, programmed entries, the managerial and activity commands, the
    // user's last entries and the notice that a linked module is gone.
public:
    // Opens the analytic entry screen on the row's transaction and reads the row again afterwards.
    void ExibirLancamentoAnalitico();
    // Loads the row's programmed entry (its next line) into the row.
    void InserirLctoProg();
    // "Gerenciais a débito" / "a crédito", "Atividades - débito" / "- crédito".
    void nActGerenciaisDebitoExecute();
    void nActGerenciaisCreditoExecute();
    void nActLctoAtivDebitoExecute();
    void nActLctoAtivCreditoExecute();
    // Shows the managerial screen of the row's side; with an account (after a post), only when the company
    // always shows it or the account's split does not reach 100%. True when it closed with OK.
    bool MostrarCadastroGerencial(std::int64_t conta);
    void MostrarCadastroAtividade(const TInfoLctoCtb& info);
    // Made on first use, as the managerial module is.
    class TVornDMLctoAtivDiferenc& GetDMLctoAtiv();
    // Company, key, date and value of the current row; account, classification and side are the caller's.
    TInfoLctoCtb GetInfoLctoCtb();
    // The user's last ten entries of the selection's company and period, newest first, when the company
    // shows that list.
    void CarregarUltimosLctoUsuario();
    fw::TnClientDataSet& nClientDataSetUlt() { return FnClientDataSetUlt; }
    // A difference dataset whose establishment column no longer matches the difference module's
    // by-establishment setting is replaced by a new movement dataset of that module.
    void AtualizarCDSDiferencaPorEstab();
    // Reads the managerial module's lines again, when it exists.
    void AtualizarDMLctoGer();
    // A module this one holds but does not own (the managerial or activity module shared under a tag) is
    // being freed: forget it, so that the next use makes another.
    void Notification(fw::TnDM& componente);

private:
    void AntesDeEditarLctoCtb();
    void ProgramadoDepoisDeInserirLctoCtb();
    void ProgramadoDepoisDePostarLctoCtb();
    void LctoAtiv(const char* campoConta);
    // The row's batch gives its origin, and its day when the batch covers one day.
    void AplicarLoteLctoCtb();
    void RegistrarPropriedadesLctoCtb();
    // The managerial and activity split commands of the two sides.
    void CriarAcoesRateioLctoCtb();
    void CriarUltimosLctoCtb();
    // Hands the configuration, with the flags callers set on the module, to the strategy.
    void AtualizarConfigEmpresaLctoCtb();
    // Watches a shared module so that Notification hears when it goes; and stops watching.
    void ObservarLigadoLctoCtb(fw::TnDM& ligado);
    void EsquecerLigadosLctoCtb();
    class TVornDMLctoAtivDiferenc* FDMLctoAtiv = nullptr;
    std::vector<std::pair<fw::TnDM*, std::uint64_t>> FObservadosLctoCtb;
    fw::TnClientDataSet FnClientDataSetUlt{"nClientDataSetUlt"};
    // -- end of editing, commands and notices --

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

    // -- entry screens --
    // VornDMLctoCtbTelas_U.cpp: what the web front end calls by name, and the user's last entries. Every
    // method that names a company works only on the session's selected one, for a user who may see it and
    // still holds the right to this screen.
public:
    nlohmann::json PegarJsonConfigExtra() const override;
    nlohmann::json PegarJsonConteudo() override;
    // The company controls its statements by activity.
    bool HabilitarDetalhesAtividadeCloud(int empresa);
    // {"AbreDebito", "AbreCredito"}: a side whose account needs a split its distribution does not fill.
    nlohmann::json VerificaAbreGerCloudAjax(int empresa, std::int64_t contaDeb, std::int64_t contaCred,
                                            fw::Data data);
    std::string FormatarComplementoHistoricoAjax(const nlohmann::json& params);
    nlohmann::json AtualizarEstadoFormularioAjax(const nlohmann::json& params);
    // A number drawn from the company's transaction sequence: never handed out twice.
    std::int64_t GetNextTransactionAjax(const nlohmann::json& params);
    // The screen's commands; the strategy answers most of them. Made once, when the screen is built.
    void CriarAcoesLctoCtb();
    // The explanatory notes of the period, shown alone.
    void nActNotasExplicativasPeriodoExecute();
    // "Registro Q100" of the current saved entry of a rural producer (the strategy opens it); otherwise the
    // user is told why nothing opens.
    void nActRegistroQ100Execute();

protected:
    // Raises unless the company is the session's selected one, which the user may see, and the user still
    // holds the right to this screen.
    void ExigirEmpresaWebLctoCtb(std::int64_t empresa);

private:
    void RegistrarMetodosWebLctoCtb();
    // -- end of entry screens --
};

// The declaration of the entry screen (table, fields and their rules, indexes, menus) that the journal-entry
// classes are registered with.
fw::DeclaracaoTela DeclaracaoTelaLctoCtb();

} // namespace vorn
