#pragma once
// The maintenance screen module: one dataset over one table, built from a DeclaracaoTela. It opens on the
// session's selection (and a new row takes the selection's values in the fields named like it), configures
// its fields from the declaration and the dictionary, proposes automatic keys, freezes the key of saved rows,
// asks before deleting, and saves through a TnDataSetProvider in one transaction. The dataset is published as
// "nClientDataSet".
//
//   class TVornDMX : public TnDMClientDataSet {
//   public:
//       explicit TVornDMX(Sessao& s) : TnDMClientDataSet(s, kDecl) {}
//   protected:
//       void ValidarDado() override { TnDMClientDataSet::ValidarDado(); ... }
//   };
//   static const RegistrarClasse<TVornDMX> reg{"TVornDMX"};
//
// The virtual slots are called in this order when the module is configured (on DataModuleCreate, or on the
// first Abrir of a module not created by name): AntesConfigurar, ConfigurarTabela, ConfigurarCampo for each
// field, ConfigurarAutoValor, ConfigurarAutoRequerido, DepoisConfigurar; then the declared details are
// created. Each override calls the inherited one.

#include "framework/base/Variant.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnDataSetProvider.h"
#include "framework/data/TnFieldDefinicao.h"
#include "framework/dm/AcoesDataSet.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/RegrasDataSet.h"
#include "framework/dm/ReservaSequencia.h"
#include "framework/dm/TnDM.h"

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TnDMClientDataSet : public TnDM {
public:
    // The declaration is kept by reference: a unit's static.
    TnDMClientDataSet(Sessao& sessao, const DeclaracaoTela& declaracao);
    ~TnDMClientDataSet() override;

    const DeclaracaoTela& Declaracao() const { return declaracao_; }
    // What the user calls this screen (CaptionDaTela for the installation's modules).
    std::string Caption() const;
    TnClientDataSet& CDS() { return cds_; }
    // Writes this dataset's changes; built on first use with the key of ChavePrimaria. Its AfterUpdateRecord
    // runs SincroCopiarDados and SincroDeletar, and for a key whose default is a sequence, or an automatic
    // code proposed at post, AoChaveDuplicada draws it again.
    TnDataSetProvider& Provider();

    void DataModuleCreate() override;
    // Frees the details.
    void DataModuleDestroy() override;

    // Opens on the session's selection; raises ESelecaoFaltando while a parameter the screen needs
    // (PegarVerificaSelecao) is missing. Opens the details too.
    void Abrir();
    void Fechar();
    // Posts a pending edit (here and in the details), then, unless ApplyUpdatesManual, writes the changes
    // of this dataset and of the details in one transaction (nothing is written when any row fails, and the
    // change logs stay for a retry), and refreshes. New and changed rows go from the master down, deleted
    // ones from the details up, so that foreign keys between them hold.
    void Salvar();

    // Reopens on the current selection with the last filter and goes back to the row it was on. Raises
    // ENError while there are changes not saved.
    void Refresh() override;
    std::string PegarVerificaSelecao() const override;
    // Field state as rules and screens drive it: enabled (not read-only), required, visible, and clearing a
    // value while the record is being edited (nothing happens in browse mode).
    void EdEnabledField(std::string_view campo, bool habilitado);
    void EdRequiredField(std::string_view campo, bool requerido);
    void EdVisibleField(std::string_view campo, bool visivel);
    void EdClearField(std::string_view campo);
    // Runs ConfigurarCampo again for one field, e.g. after its definition's source changed.
    void ChecarConfigurarCampo(std::string_view campo);
    // The screen's actions, starting with the dataset's own (actDataSetInsert, actDataSetDelete ...).
    TnActionList& Acoes();
    // Switches dataset actions on or off by ordinal (0 insert, 1 delete) or by name.
    void HabilitaDesabilitaActions(const std::vector<AcaoDataSet>& acoes, bool habilitar);
    // The field rules at work on the dataset; nullptr when no field has rules.
    RegrasDataSet* Regras() { return regras_.get(); }
    // An import writes its rows itself: the fields the enabled rules closed stay open while it lasts.
    void SetImportacao(bool valor) override;
    // A bulk writer draws the sequence keys of new rows `bloco` at a time (1, the default: one draw a row).
    void SetBlocoSequencia(std::int64_t bloco);
    // The block draws while the block is over 1; nullptr otherwise.
    const ReservaSequencia* Reserva() const { return reserva_ ? &*reserva_ : nullptr; }
    // Posts outside any transaction draw the sequence keys of new rows `bloco` at a time (1: one draw a
    // row): a draw there is final. Inside a transaction a row draws its own, since a rollback would give a
    // block back to the sequence while its values are still in hand.
    void SetBlocoSequenciaForaTransacao(std::int64_t bloco);
    // Drops the rows already saved, here and in the details, keeping the module open: a bulk writer holds
    // one chunk at a time. Rows with changes not saved stay.
    void EsvaziarSalvos();
    // A bulk writer's run over chunks (GravacaoEmLotes): begins, has written its last chunk (still in its
    // transaction: a check of the whole run raises here), and ends, written or not. For a module whose
    // rules hold over the whole run rather than one chunk.
    virtual void IniciarGravacaoEmLotes() {}
    virtual void ConcluirGravacaoEmLotes() {}
    virtual void EncerrarGravacaoEmLotes() noexcept {}

    // Replaces the declared selection this screen needs ("CodigoEmpresa;CodigoEstab"; "" for none).
    void SetVerificaSelecaoManual(std::string selecao) { verificaSelecaoManual_ = std::move(selecao); }
    // What SetVerificaSelecaoManual set; empty when nothing was: a screen that works its selection out
    // itself still takes a caller's.
    const std::optional<std::string>& VerificaSelecaoManual() const { return verificaSelecaoManual_; }
    // Every later read of this instance keeps only the rows with these column values (a screen opened on
    // one record by another screen). Raises ENError for a name that is not a plain column name.
    void SetRegistroFixo(std::vector<std::pair<std::string, Variant>> campos);
    // 1: maintenance.
    int PegarTipoObjeto() const override;

    // The key fields, "A;B".
    virtual std::string ChavePrimaria() const;
    // Opens with the selection plus `filtro` (a condition written by code; outside values go in `valores`
    // as :p parameters) and ordered in memory by `ordem` ("A;B", empty: the query's order).
    virtual void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                                const std::vector<Variant>& valores = {});
    // One page of the rows read in the database, not in memory: FetchRegistros's query (selection, filter,
    // the overrides' own conditions) ordered by `ordem` and then by the key, so that pages never overlap,
    // and cut to [offset, offset + limite). Texts order as pt-BR readers expect (case and accents aside).
    // Answers the rows of the whole query; counted again only for the first page or another query.
    // Raises EnField for an order field that is not a column of the query.
    struct OrdemPagina {
        std::string campo;
        bool descendente = false;
    };
    std::int64_t LerPagina(const std::string& filtro, const std::vector<Variant>& valores,
                           const std::vector<OrdemPagina>& ordem, std::int64_t offset, std::int64_t limite);
    // The fields a totals row sums: those declared so, else the amounts among the query's columns.
    std::vector<std::string> CamposTotalizados();
    // The sums of the whole query of the last LerPagina (not of its page), taken with its count.
    struct TotaisConsulta {
        std::vector<std::pair<std::string, Decimal>> somas;
        // The declared nature split (totaisNatureza): debits and credits of its value column.
        std::optional<std::pair<Decimal, Decimal>> natureza;
    };
    const TotaisConsulta* TotaisDaPagina() const { return contagem_ ? &contagem_->totais : nullptr; }
    // The current row as a person names it: its key fields outside the selection (the company is known)
    // and its lookup's description, "2 - Limpeza"; what a delete question shows.
    std::string IdentificacaoRegistro();
    // The codes a field's lookup offers from this screen (values of the lookup's last key field): a screen
    // narrows a lookup by what its current record allows. Empty: every row.
    virtual std::vector<Variant> ValoresConsultaCampo(std::string_view campo);
    // The dataset's columns that hold a company: CODIGOEMPRESA and the fields declared `empresa`.
    std::vector<std::string> CamposEmpresa();
    // After a read of `filtro` that found nothing (a row located by its key): reads it again without the
    // company limit, so that a row of a company the user may not see is refused with ESemAcessoEmpresa
    // (its rows emptied at once) instead of looking absent.
    void ProcurarEmpresaOculta(const std::string& filtro, const std::vector<Variant>& valores);
    // Settings for the web client beyond the fields; empty here.
    virtual nlohmann::json PegarJsonConfigExtra() const;
    // The visible rows as objects field -> value.
    virtual nlohmann::json PegarJsonConteudo();

    // Creates the detail class by name, owned by this module, showing only the rows whose camposLigacao
    // equal this dataset's current row; a new detail row takes them from here. Opens it when this is open.
    TnDMClientDataSet& CriarDetalhe(std::string_view classe, std::string_view camposLigacao);
    std::vector<TnDMClientDataSet*> Detalhes() const;
    // Each detail with the fields that link it, the declared ones and those created by code alike.
    std::vector<std::pair<TnDMClientDataSet*, std::vector<std::string>>> LigacoesDetalhes() const;

    // A detail page a module adds while it is built, made on its first use (DetalheDaPagina): this module's
    // fields and the detail's fields they feed, in the same order (the names may differ: CONTACTBDEB feeds
    // CONTACTB), the page's name (two pages of one class differ by it), its caption, and detail fields
    // whose value is fixed on the page (its rows are those with that value, and a new row takes it).
    struct PaginaDetalhe {
        std::string classe;
        std::vector<std::string> camposMestre;
        std::vector<std::string> camposDetalhe;
        std::string nome;
        std::string titulo;
        std::vector<std::pair<std::string, std::string>> valoresFixos;
    };
    // "A;B" link fields (camposDetalhe empty: the same names); valoresFixos "CAMPO;valor[;CAMPO;valor]"; an
    // empty name is the class's. Raises ENError on link lists of different sizes or empty, a name already
    // used, or fixed values not in pairs.
    const PaginaDetalhe& AddInfoDetalhe(std::string classe, std::string_view camposMestre,
                                        std::string_view camposDetalhe, std::string nome, std::string titulo,
                                        std::string_view valoresFixos = {});
    // The pages added, each with its detail once made (nullptr before).
    std::vector<std::pair<const PaginaDetalhe*, TnDMClientDataSet*>> PaginasDetalhe() const;
    // The detail of the page named `nome`, made now on its first use; nullptr when no page has that name.
    TnDMClientDataSet* DetalheDaPagina(std::string_view nome);

    // How the web form lays a field out, as the module sets it; a member left unset keeps the form's own
    // placement, so the module's choices are told apart from the defaults.
    struct LayoutCampo {
        std::optional<std::string> grupoLinha;  // the row group the field is placed in
        std::optional<std::string> grupoNome;   // its caption inside that group
        std::optional<std::string> grupoColuna; // the column group
        std::optional<int> colunas;             // grid columns it spans
        std::string depoisDe;                   // placed right after this field
        // The lookup typed into: columns searched while typing and columns shown ("A;B"), the lookup screen
        // and its key fields.
        std::string consultaCamposBusca;
        std::string consultaCamposExibidos;
        std::string consultaClasse;
        std::string consultaCamposChave;
    };
    // The field's layout, made empty on first use. Raises EnField for a field the dataset does not have.
    LayoutCampo& LayoutWebCampo(std::string_view campo);
    // nullptr when the module set nothing for the field.
    const LayoutCampo* PegarLayoutWebCampo(std::string_view campo) const;
    // Every field's layout, in the order the module first set them.
    const std::vector<std::pair<std::string, LayoutCampo>>& LayoutsWeb() const { return layouts_; }

protected:
    virtual void AntesConfigurar();
    // Adds the declared fields and indexes to the dataset.
    virtual void ConfigurarTabela();
    // Applies the field's definition and settings, its value checks and, on key fields, the key freeze.
    virtual void ConfigurarCampo(TnField& campo);
    // Collects the fields filled automatically: declared defaults on a new record, and at post the
    // auto-increment fields and the ones whose default is a sequence.
    virtual void ConfigurarAutoValor();
    // Key fields are required.
    virtual void ConfigurarAutoRequerido();
    virtual void DepoisConfigurar();

    // Called before each post after the automatic values; raises EnField on an invalid record.
    virtual void ValidarDado();
    // Called before each post while importing, after ValidarDado.
    virtual void ValidarImportacao();
    // Called inside the saving transaction after each written row, to keep copies in step.
    virtual void SincroCopiarDados(const Alteracao& alteracao);
    virtual void SincroDeletar(const Alteracao& alteracao);
    // Forgets the key fields read from ChavePrimaria and the provider built on them, so that the next use
    // reads it again (hooks set on the old provider are gone; fields keep the Required flag they got).
    virtual void LimparChaveConfig();
    // Whether the auto-increment field takes the next code at this post; by default when it is empty.
    virtual bool DMAutoIncrementarCheck(TnField& campo);

    // The key fields (from ChavePrimaria, read once).
    const std::vector<std::string>& CamposChave();
    bool EhCampoChave(std::string_view nome);
    // The resolved definition of a declared field, or nullptr.
    const TnFieldDefinicao* DefinicaoCampo(std::string_view nome) const;

private:
    std::optional<std::string> verificaSelecaoManual_;
    std::vector<std::pair<std::string, Variant>> registroFixo_;
    struct CampoConfigurado {
        std::string nome;
        TnFieldDefinicao definicao;
    };
    struct Detalhe {
        PtrDM dono;
        TnDMClientDataSet* tela = nullptr;
        std::vector<std::string> ligacao;        // this module's fields
        std::vector<std::string> ligacaoDetalhe; // the detail's fields they feed
        std::vector<std::pair<std::string, Variant>> fixos;
        std::string pagina; // the page it was made for; empty for the others
    };
    struct Consulta {
        std::string filtro;
        std::string ordem;
        std::vector<Variant> valores;
    };

    void Configurar();
    void CriarProvider();
    void LigarEventos();
    void LigarRegras();
    void AntesDePostar();
    void ExigirEmpresasDoRegistro();
    void ChecarEmpresasOferecidas();
    void ConfirmarExclusao();
    void PreencherPadroes();
    void PreencherSelecao();
    void PreencherAutoValores();
    std::int64_t ProximoCodigo(TnField& campo);
    Variant ValorSequencia(const PadraoSequencia& sequencia, const TnClientDataSet& ds);
    struct PaginaPedida {
        std::vector<OrdemPagina> ordem;
        std::int64_t offset = 0;
        std::int64_t limite = 0;
        std::int64_t total = 0;
    };
    struct Contagem {
        std::string sql;
        std::vector<Variant> valores;
        std::int64_t total = 0;
        TotaisConsulta totais;
    };
    void PaginarConsulta(std::string& sql, std::vector<Variant>& valores);
    void FiltrarDetalhes();
    void FiltrarDetalhe(Detalhe& detalhe);
    void LigarDetalhe(Detalhe& detalhe);
    TnDMClientDataSet& MontarDetalhe(std::string_view classe, Detalhe d);
    void PostarPendentes();
    std::vector<TnDMClientDataSet*> ComDetalhes();

    const DeclaracaoTela& declaracao_;
    TnClientDataSet cds_{"nClientDataSet"};
    std::unique_ptr<TnDataSetProvider> provider_;
    std::vector<CampoConfigurado> campos_;
    std::optional<std::vector<std::string>> chave_;
    std::vector<std::string> autoIncrementos_;
    // The automatic codes proposed at post, by row: field and code.
    using CodigosPropostos = std::vector<std::pair<std::string, std::int64_t>>;
    CodigosPropostos propostosNoPost_;
    std::map<LinhaId, CodigosPropostos> codigosPropostos_;
    std::vector<std::string> sequencias_;
    std::optional<ReservaSequencia> reserva_;
    std::optional<ReservaSequencia> reservaForaTransacao_;
    std::vector<Detalhe> detalhes_;
    std::vector<PaginaDetalhe> paginas_;
    std::vector<std::pair<std::string, LayoutCampo>> layouts_;
    std::unique_ptr<RegrasDataSet> regras_;
    std::unique_ptr<TnActionList> acoes_;
    std::optional<Consulta> ultimaConsulta_;
    std::optional<PaginaPedida> paginaPedida_;
    std::optional<Contagem> contagem_;
    bool configurado_ = false;
    bool semLimiteEmpresas_ = false;
};

// The lookup twin of a register: the same declaration, read-only. Inserting, editing or deleting raises
// ENError, and their actions (with save and cancel) are hidden.
class TnDCClientDataSet : public TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;
    // 2: lookup.
    int PegarTipoObjeto() const override;

protected:
    void ConfigurarCampo(TnField& campo) override;
    void DepoisConfigurar() override;
};

} // namespace fw
