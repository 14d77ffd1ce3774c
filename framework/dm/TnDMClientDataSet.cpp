#include "framework/dm/TnDMClientDataSet.h"

#include "framework/data/CampoValor.h"
#include "framework/data/ConversaoCampo.h"
#include "framework/dm/ReferenciasTela.h"
#include "framework/dm/TnActionList.h"

#include "framework/base/Json.h"
#include "framework/base/Texto.h"
#include "framework/data/TnFieldMapper.h"
#include "framework/db/ListaParametros.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/OrdemTexto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <fmt/format.h>
#include <optional>
#include <set>

namespace fw {

namespace {

constexpr const char* kConfirmacaoPadrao = "Confirma a exclusão do registro?";

// Runs `fn` before the handler that was there.
void Encadear(TnClientDataSet& ds, Evento evento, std::function<void()> fn) {
    auto anterior = ds.SetEvento(evento, nullptr);
    ds.SetEvento(evento, [fn = std::move(fn), anterior = std::move(anterior)](TnClientDataSet& d) {
        fn();
        if (anterior) anterior(d);
    });
}

std::string Juntar(const std::vector<std::string>& nomes) {
    std::string texto;
    for (const auto& n : nomes)
        texto += (texto.empty() ? "" : ";") + n;
    return texto;
}

// The column that tells whose company a row is (the company register's own key too).
constexpr std::string_view kCampoEmpresaTela = "CODIGOEMPRESA";

// True when a page's rows go in the key's order, ascending: its order (asked, else declared) names the
// key's first fields in turn, and the key completes it.
bool PaginaNaOrdemDaChave(const std::vector<TnDMClientDataSet::OrdemPagina>& pedida,
                          const std::string& declarada, const std::vector<std::string>& chave) {
    std::vector<std::string> nomes;
    for (const auto& o : pedida) {
        if (o.descendente) return false;
        nomes.push_back(o.campo);
    }
    if (pedida.empty()) nomes = SepararCampos(declarada);
    if (nomes.size() > chave.size()) return false;
    for (std::size_t i = 0; i < nomes.size(); ++i)
        if (!MesmoTexto(nomes[i], chave[i])) return false;
    return !chave.empty();
}

bool FaixaDaSelecaoPagina(std::string_view nome) {
    for (const std::string_view sufixo : {"_MAIORIGUAL", "_MENORIGUAL"})
        if (nome.size() > sufixo.size() && MesmoTexto(nome.substr(nome.size() - sufixo.size()), sufixo))
            return true;
    return false;
}

// The selection's condition as CondicaoSelecao writes it, with each range term marked as likely to hold.
// SQLite keeps no statistics of a column's values, so it takes a range as narrow and, to use its index,
// sorts every row in it; marked so, a page in the key's order walks the key's index and stops at the
// page. Empty when the selection has no range (nothing to tell).
std::string SelecaoComFaixasProvaveisPagina(const TnSelecao& selecao, const std::vector<std::string>& nomes,
                                            std::string_view alias) {
    std::string condicao;
    std::vector<std::string> usados;
    bool faixa = false;
    std::vector<Variant> descartados;
    for (const auto& nome : nomes) {
        if (std::any_of(usados.begin(), usados.end(), [&](const auto& u) { return MesmoTexto(u, nome); }))
            continue;
        usados.push_back(nome);
        const auto termo = selecao.CondicaoSelecao({nome}, alias, descartados);
        const bool provavel = FaixaDaSelecaoPagina(nome);
        faixa = faixa || provavel;
        condicao += fmt::format("{}{}", condicao.empty() ? "" : " AND ",
                                provavel ? fmt::format("likely({})", termo) : termo);
    }
    return faixa ? condicao : std::string();
}

// The values a field's check keeps to answer again: cheap to copy and compare (no double, date-time or blob),
// a text only when asked.
bool ValorGuardavelAceito(const Variant& v, bool textos) {
    switch (v.Tipo()) {
    case TipoValor::Bool:
    case TipoValor::Int:
    case TipoValor::Int64:
    case TipoValor::Decimal:
    case TipoValor::Data:
        return true;
    case TipoValor::Text:
        return textos;
    default:
        return false;
    }
}

const CampoTela* CampoDeclaradoTela(const DeclaracaoTela& d, std::string_view nome) {
    const auto it = std::find_if(d.campos.begin(), d.campos.end(),
                                 [&](const CampoTela& c) { return MesmoTexto(c.nome, nome); });
    return it == d.campos.end() ? nullptr : &*it;
}

// A screen that reads its rows by other means than FetchRegistros still shows no other company's row: the
// rows it loaded go and the read is refused.
void ConferirEmpresasLidas(const Sessao& sessao, TnClientDataSet& cds,
                           const std::vector<std::string>& colunas) {
    const auto* empresas = sessao.EmpresasLimitadas();
    if (!empresas || colunas.empty()) return;
    auto clone = TnClientDataSet::CloneCDS(cds);
    for (clone->First(); !clone->Eof(); clone->Next()) {
        for (const auto& coluna : colunas) {
            const auto& campo = clone->FieldByName(coluna);
            if (campo.IsNull() || empresas->contains(campo.AsInt64())) continue;
            const auto empresa = campo.AsInt64();
            clone.reset();
            cds.EmptyDataSet();
            throw ESemAcessoEmpresa(empresa);
        }
    }
}

// Neither the old nor the new company of a written row, in any column that holds one, may be one the user
// does not see.
void ConferirEmpresaGravada(const Sessao& sessao, const TnDataSetProvider& provider, TipoAtualizacao tipo,
                            const Alteracao& alteracao, const std::vector<std::string>& colunas) {
    if (!sessao.EmpresasLimitadas()) return;
    for (const bool antigo : {true, false}) {
        if ((antigo && tipo == TipoAtualizacao::Inserir) || (!antigo && tipo == TipoAtualizacao::Excluir))
            continue;
        for (const auto& coluna : colunas) {
            const auto valor = provider.PegarValorDelta(alteracao, coluna, antigo);
            if (!valor.IsNull()) sessao.ExigirEmpresa(valor.AsInt64());
        }
    }
}

} // namespace

TnDMClientDataSet::TnDMClientDataSet(Sessao& sessao, const DeclaracaoTela& declaracao)
    : TnDM(sessao), declaracao_(declaracao) {
    Publicar("nClientDataSet", cds_);
    RegistrarPropriedade("Tabela", [this] { return Variant(declaracao_.tabela); });
    RegistrarPropriedade("ChavePrimaria", [this] { return Variant(ChavePrimaria()); });
    RegistrarMetodo("Abrir", [this](const nlohmann::json&) {
        Abrir();
        return nlohmann::json(cds_.RecordCount());
    });
    RegistrarMetodo("Salvar", [this](const nlohmann::json&) {
        Salvar();
        return nlohmann::json(cds_.RecordCount());
    });
    RegistrarMetodo("Refresh", [this](const nlohmann::json&) {
        Refresh();
        return nlohmann::json(cds_.RecordCount());
    });
    RegistrarMetodo("PegarJsonConteudo", [this](const nlohmann::json&) { return PegarJsonConteudo(); });
    RegistrarMetodo("PegarJsonConfigExtra", [this](const nlohmann::json&) { return PegarJsonConfigExtra(); });
}

TnDMClientDataSet::~TnDMClientDataSet() {
    detalhes_.clear();
    MapFree(cds_);
}

TnDataSetProvider& TnDMClientDataSet::Provider() {
    Configurar();
    if (!provider_) CriarProvider();
    return *provider_;
}

void TnDMClientDataSet::CriarProvider() {
    provider_ =
        std::make_unique<TnDataSetProvider>(GetSessao().GetConexao(), declaracao_.tabela, CamposChave());
    if (!CamposEmpresa().empty())
        provider_->ConferirAlteracao = [this](TipoAtualizacao tipo, const Alteracao& a) {
            // A session that sees every company has nothing to check: the columns are not looked up.
            if (GetSessao().EmpresasLimitadas())
                ConferirEmpresaGravada(GetSessao(), *provider_, tipo, a, CamposEmpresa());
        };
    provider_->AfterUpdateRecord = [this](TipoAtualizacao tipo, const Alteracao& a) {
        if (tipo == TipoAtualizacao::Excluir)
            SincroDeletar(a);
        else
            SincroCopiarDados(a);
    };
    // What names the deleted row refuses the delete or goes with it, before the row's own DELETE; a saved
    // row's links are read again in the saving transaction, where another session's delete cannot slip in
    // between the check and the write.
    provider_->BeforeUpdateRecord = [this](TipoAtualizacao tipo, const Alteracao& a, bool&) {
        if (tipo == TipoAtualizacao::Excluir)
            LiberarUsosExclusaoTela(*this, a);
        else
            ChecarLigacoesGravacaoTela(*this, a, tipo == TipoAtualizacao::Inserir);
    };
    // A key that another writer already used: a sequence is drawn again, and an automatic code (max + 1,
    // proposed at post, outside the save) is taken again inside the save's transaction, where it sees the
    // rows saved meanwhile. A code the user typed stays as it is. Once per row and save.
    std::vector<std::string> chavesSequencia;
    for (const auto& nome : sequencias_)
        if (EhCampoChave(nome)) chavesSequencia.push_back(nome);
    const bool codigoAutomatico = std::any_of(autoIncrementos_.begin(), autoIncrementos_.end(),
                                              [this](const std::string& nome) { return EhCampoChave(nome); });
    if (chavesSequencia.empty() && !codigoAutomatico) return;
    provider_->AoChaveDuplicada = [this, chavesSequencia](TnClientDataSet& ds, const Alteracao& a) {
        bool trocada = !chavesSequencia.empty();
        for (const auto& nome : chavesSequencia)
            GravarAutomatico(ds.FieldByName(nome),
                             ValorSequencia(std::get<PadraoSequencia>(DefinicaoCampo(nome)->padrao), ds));
        const auto propostos = codigosPropostos_.find(a.bookmark.linha);
        if (propostos == codigosPropostos_.end()) return trocada;
        for (auto& [nome, codigo] : propostos->second) {
            TnField& campo = ds.FieldByName(nome);
            if (!EhCampoChave(nome) || campo.IsNull() || campo.AsInt64() != codigo) continue;
            codigo = ProximoCodigo(campo);
            GravarAutomatico(campo, Variant(codigo));
            trocada = true;
        }
        return trocada;
    };
}

// ---- Configuration ----

void TnDMClientDataSet::DataModuleCreate() {
    TnDM::DataModuleCreate();
    Configurar();
}

void TnDMClientDataSet::DataModuleDestroy() {
    while (!detalhes_.empty()) {
        auto dm = std::move(detalhes_.back().dono);
        detalhes_.pop_back();
        Instancias::DestruirDMDefinitivo(dm);
    }
    TnDM::DataModuleDestroy();
}

void TnDMClientDataSet::Configurar() {
    // Set first: a slot may reach the provider or the fields while the module is being configured.
    if (configurado_) return;
    configurado_ = true;
    ValidarDeclaracao(declaracao_);
    AntesConfigurar();
    ConfigurarTabela();
    for (TnField& campo : cds_.Fields())
        ConfigurarCampo(campo);
    LigarEventos();
    ConfigurarAutoValor();
    ConfigurarAutoRequerido();
    DepoisConfigurar();
    // After the screen's own delete checks, whose messages say more about the uses they know.
    DepoisDoEvento(cds_, Evento::BeforeDelete, [this] { ChecarUsosExclusaoTela(*this); });
    LigarRegras();
    for (const auto& detalhe : declaracao_.detalhes)
        CriarDetalhe(detalhe.classe, detalhe.camposLigacao);
}

std::string TnDMClientDataSet::Caption() const {
    return CaptionDaTela(declaracao_, GetSessao().GetPersonalizacao().Modulos());
}

void TnDMClientDataSet::AntesConfigurar() {}
void TnDMClientDataSet::DepoisConfigurar() {}

void TnDMClientDataSet::ConfigurarTabela() {
    for (const auto& campo : declaracao_.campos) {
        auto def = ResolverDefinicao(campo);
        const bool decimal =
            def.tipo == TipoCampo::BCD || def.tipo == TipoCampo::FMTBcd || def.tipo == TipoCampo::Currency;
        const int tamanho = decimal ? def.precisao : def.tamanho;
        const int escala = decimal && def.precisao > 0 ? def.escala : -1;
        cds_.AddField(campo.nome, def.tipo, tamanho, escala);
        campos_.push_back({campo.nome, std::move(def)});
    }
    for (const auto& indice : declaracao_.indices)
        cds_.AddIndex(indice.nome, indice.campos, indice.descendentes);
}

void TnDMClientDataSet::ConfigurarCampo(TnField& campo) {
    const auto* def = DefinicaoCampo(campo.Nome());
    if (!def) return;
    AplicarDefinicao(campo, *def);
    auto anterior = campo.SetOnValidate(nullptr);
    // The definition is fixed once the module is configured, so a value it accepted is accepted again: a
    // bulk writer's rows repeat their codes, natures and flags row after row. Texts are kept only for a
    // field with a list of values, where the check walks the list.
    const bool guardaTextos = !def->listaValores.empty();
    campo.SetOnValidate([this, def, guardaTextos, anterior = std::move(anterior),
                         aceito = std::optional<Variant>()](TnField& f) mutable {
        // A saved row keeps its key; a row not yet saved has no old value.
        if (f.DataSet().State() == EstadoDataSet::Edit && EhCampoChave(f.Nome()) && !f.OldValue().IsNull() &&
            !(f.Value() == f.OldValue()))
            throw EnField(f.Nome(), "Não é permitido alterar a chave");
        // The value just written, read where the edit holds it.
        const Variant* editado = f.ValorEditado();
        Variant lido;
        if (!editado) lido = f.Value();
        const Variant& valor = editado ? *editado : lido;
        if (!aceito || !MesmoValorExato(*aceito, valor)) {
            def->Validar(valor, f.Nome());
            if (ValorGuardavelAceito(valor, guardaTextos)) aceito = valor;
        }
        if (anterior) anterior(f);
    });
}

void TnDMClientDataSet::ConfigurarAutoValor() {
    for (const auto& [nome, def] : campos_) {
        if (def.autoIncrementar) autoIncrementos_.push_back(nome);
        if (std::holds_alternative<PadraoSequencia>(def.padrao)) sequencias_.push_back(nome);
    }
}

void TnDMClientDataSet::ConfigurarAutoRequerido() {
    for (const auto& nome : CamposChave())
        cds_.FieldByName(nome).SetRequired(true);
}

const std::vector<std::string>& TnDMClientDataSet::CamposChave() {
    if (!chave_) chave_ = SepararCampos(ChavePrimaria());
    return *chave_;
}

bool TnDMClientDataSet::EhCampoChave(std::string_view nome) {
    const auto& chave = CamposChave();
    return std::any_of(chave.begin(), chave.end(), [&](const auto& k) { return MesmoTexto(k, nome); });
}

void TnDMClientDataSet::LimparChaveConfig() {
    chave_.reset();
    provider_.reset();
}

const TnFieldDefinicao* TnDMClientDataSet::DefinicaoCampo(std::string_view nome) const {
    const auto it = std::find_if(campos_.begin(), campos_.end(),
                                 [&](const CampoConfigurado& c) { return MesmoTexto(c.nome, nome); });
    return it == campos_.end() ? nullptr : &it->definicao;
}

namespace {

// The dataset's fields that hold a company: the screen's company column first, then the declared ones.
template <class F>
void ParaCadaCampoEmpresa(TnClientDataSet& cds, const DeclaracaoTela& declaracao, F&& fazer) {
    if (auto* f = cds.FindField(kCampoEmpresaTela)) fazer(*f);
    for (const auto& c : declaracao.campos)
        if (c.empresa && !MesmoTexto(c.nome, kCampoEmpresaTela))
            if (auto* f = cds.FindField(c.nome)) fazer(*f);
}

} // namespace

std::vector<std::string> TnDMClientDataSet::CamposEmpresa() {
    Configurar();
    std::vector<std::string> campos;
    ParaCadaCampoEmpresa(cds_, declaracao_, [&](const TnField& f) { campos.push_back(f.Nome()); });
    return campos;
}

void TnDMClientDataSet::ProcurarEmpresaOculta(const std::string& filtro,
                                              const std::vector<Variant>& valores) {
    if (!GetSessao().EmpresasLimitadas() || CamposEmpresa().empty()) return;
    struct Restaurar {
        bool& semLimite;
        ~Restaurar() { semLimite = false; }
    } restaurar{semLimiteEmpresas_};
    semLimiteEmpresas_ = true;
    FetchRegistros(filtro, {}, valores);
}

// Every company the row names, in any column that holds one, is one the user sees: checked before the
// screen's own checks, whose messages would tell about another company's rows.
void TnDMClientDataSet::ExigirEmpresasDoRegistro() {
    if (!GetSessao().EmpresasLimitadas()) return;
    for (const auto& nome : CamposEmpresa())
        if (const auto& campo = cds_.FieldByName(nome); !campo.IsNull())
            GetSessao().ExigirEmpresa(campo.AsInt64());
}

// A company column whose lookup offers only some companies from this row (the members of a business group)
// holds one of those.
void TnDMClientDataSet::ChecarEmpresasOferecidas() {
    // Runs at every post: the fields are walked in place, their names not copied.
    Configurar();
    ParaCadaCampoEmpresa(cds_, declaracao_, [&](const TnField& campo) {
        const Variant* editado = campo.ValorEditado();
        const Variant lido = editado ? Variant() : campo.Value();
        const Variant& valor = editado ? *editado : lido;
        if (valor.IsNull()) return;
        const auto empresa = valor.AsInt64();
        const auto oferecidas = ValoresConsultaCampo(campo.Nome());
        if (oferecidas.empty() || std::any_of(oferecidas.begin(), oferecidas.end(), [&](const Variant& v) {
                return v.IsNumero() && v.AsInt64() == empresa;
            }))
            return;
        throw EnField(campo.Nome(), fmt::format("A empresa {} não está entre as oferecidas para {}", empresa,
                                                campo.DisplayLabel()));
    });
}

void TnDMClientDataSet::LigarEventos() {
    Encadear(cds_, Evento::AfterOpen, [this] { ConferirEmpresasLidas(GetSessao(), cds_, CamposEmpresa()); });
    Encadear(cds_, Evento::OnNewRecord, [this] { PreencherPadroes(); });
    Encadear(cds_, Evento::BeforePost, [this] { AntesDePostar(); });
    Encadear(cds_, Evento::BeforeDelete, [this] { ConfirmarExclusao(); });
    Encadear(cds_, Evento::AfterPost, [this] {
        if (!propostosNoPost_.empty())
            codigosPropostos_[cds_.GetBookmark().linha] = std::move(propostosNoPost_);
        propostosNoPost_.clear();
    });
    for (const auto evento : {Evento::AfterScroll, Evento::AfterPost, Evento::AfterCancel})
        Encadear(cds_, evento, [this] { FiltrarDetalhes(); });
}

void TnDMClientDataSet::LigarRegras() {
    auto regras = std::make_unique<RegrasDataSet>(cds_);
    for (const auto& [nome, def] : campos_)
        regras->Definir(nome, def.regras);
    if (regras->Vazio()) return;
    regras->SetAplicarHabilitado(!EhImportacao());
    regras->Ligar();
    regras_ = std::move(regras);
}

void TnDMClientDataSet::SetImportacao(bool valor) {
    TnDM::SetImportacao(valor);
    if (regras_) regras_->SetAplicarHabilitado(!valor);
}

// ---- Editing ----

void TnDMClientDataSet::PreencherPadroes() {
    for (const auto& [nome, def] : campos_)
        if (const auto* valor = std::get_if<Variant>(&def.padrao))
            GravarAutomatico(cds_.FieldByName(nome), *valor);
    PreencherSelecao();
}

// A screen opens on the selection it needs, so its new rows belong to it too (the selected company).
void TnDMClientDataSet::PreencherSelecao() {
    // Every new row: the list is walked in place, its names not copied.
    const auto selecao = PegarVerificaSelecao();
    ParaCadaCampoDaLista(selecao, [this](std::string_view nome) {
        TnField* campo = cds_.FindField(nome);
        if (!campo || !campo->IsNull()) return;
        const auto valor = GetSessao().Selecao().GetParam(nome);
        if (!valor.IsNull()) GravarAutomatico(*campo, valor);
    });
}

void TnDMClientDataSet::AntesDePostar() {
    propostosNoPost_.clear();
    if (cds_.State() == EstadoDataSet::Insert) PreencherAutoValores();
    IniciarConferenciaLigacoesTela(*this);
    ExigirEmpresasDoRegistro();
    ValidarDado();
    if (EhImportacao()) ValidarImportacao();
    // After the screen's own checks, whose messages say more where they look a link up themselves.
    ChecarLigacoesTela(*this);
    ChecarEmpresasOferecidas();
}

void TnDMClientDataSet::ValidarDado() {}
void TnDMClientDataSet::ValidarImportacao() {}
void TnDMClientDataSet::SincroCopiarDados(const Alteracao&) {}
void TnDMClientDataSet::SincroDeletar(const Alteracao&) {}

bool TnDMClientDataSet::DMAutoIncrementarCheck(TnField& campo) {
    return campo.IsNull();
}

void TnDMClientDataSet::PreencherAutoValores() {
    for (const auto& nome : sequencias_) {
        TnField& campo = cds_.FieldByName(nome);
        if (campo.IsNull())
            GravarAutomatico(campo,
                             ValorSequencia(std::get<PadraoSequencia>(DefinicaoCampo(nome)->padrao), cds_));
    }
    for (const auto& nome : autoIncrementos_) {
        TnField& campo = cds_.FieldByName(nome);
        if (!DMAutoIncrementarCheck(campo)) continue;
        const auto codigo = ProximoCodigo(campo);
        GravarAutomatico(campo, Variant(codigo));
        propostosNoPost_.emplace_back(nome, codigo);
    }
}

Variant TnDMClientDataSet::ValorSequencia(const PadraoSequencia& sequencia, const TnClientDataSet& ds) {
    auto& con = GetSessao().GetConexao();
    // "PREFIXO(CAMPO)": one sequence per value of the field, e.g. per company.
    const auto abre = sequencia.nome.find('(');
    const auto proximo = [this, &con](const std::string& nome) {
        if (reserva_) return reserva_->Proximo(con, nome);
        if (reservaForaTransacao_ && !con.InTransaction()) return reservaForaTransacao_->Proximo(con, nome);
        return con.PegarProximaSequence(nome);
    };
    if (abre == std::string::npos) return Variant(proximo(sequencia.nome));
    const auto fecha = sequencia.nome.find(')', abre);
    const auto campo =
        Trim(sequencia.nome.substr(abre + 1, fecha == std::string::npos ? fecha : fecha - abre - 1));
    const TnField& origem = ds.FieldByName(campo);
    if (origem.IsNull())
        throw EnField(origem.Nome(), fmt::format("O campo {} deve ser preenchido", origem.DisplayLabel()));
    return Variant(proximo(NomeSequenciaDinamica(Trim(sequencia.nome.substr(0, abre)), origem.AsInt64())));
}

void TnDMClientDataSet::SetBlocoSequencia(std::int64_t bloco) {
    if (bloco > 1)
        reserva_.emplace(bloco);
    else
        reserva_.reset();
}

void TnDMClientDataSet::SetBlocoSequenciaForaTransacao(std::int64_t bloco) {
    if (bloco > 1)
        reservaForaTransacao_.emplace(bloco);
    else
        reservaForaTransacao_.reset();
}

void TnDMClientDataSet::EsvaziarSalvos() {
    for (auto* dm : ComDetalhes())
        if (dm->cds_.Active() && !dm->cds_.HouveAlteracoes()) {
            dm->cds_.EmptyDataSet();
            dm->codigosPropostos_.clear();
        }
}

std::int64_t TnDMClientDataSet::ProximoCodigo(TnField& campo) {
    // Within the other key fields: the next history code of the company, say.
    std::vector<const TnField*> outros;
    std::string condicao;
    std::vector<Variant> valores;
    for (const auto& k : CamposChave()) {
        if (MesmoTexto(k, campo.Nome())) continue;
        const TnField& f = campo.DataSet().FieldByName(k);
        if (f.IsNull())
            throw EnField(f.Nome(), fmt::format("O campo {} deve ser preenchido", f.DisplayLabel()));
        condicao +=
            fmt::format("{}{} = :pVornK{}", condicao.empty() ? "" : " AND ", f.Nome(), valores.size());
        valores.push_back(f.Value());
        outros.push_back(&f);
    }
    std::int64_t proximo =
        GetSessao().SQL().PegarProximoCodigo(declaracao_.tabela, campo.Nome(), condicao, 0, 1, valores);
    // Rows of this dataset not saved yet hold codes the table does not have.
    auto clone = TnClientDataSet::CloneCDS(cds_);
    for (clone->First(); !clone->Eof(); clone->Next()) {
        bool mesmo = true;
        for (std::size_t i = 0; i < outros.size() && mesmo; ++i)
            mesmo = clone->FieldByName(outros[i]->Nome()).Value() == valores[i];
        if (mesmo && !clone->FieldByName(campo.Nome()).IsNull())
            proximo = std::max(proximo, clone->FieldByName(campo.Nome()).AsInt64() + 1);
    }
    return proximo;
}

std::string TnDMClientDataSet::IdentificacaoRegistro() {
    const auto selecao = SepararCampos(PegarVerificaSelecao());
    std::vector<std::string> campos;
    for (const auto& k : CamposChave())
        if (std::none_of(selecao.begin(), selecao.end(), [&](const auto& s) { return MesmoTexto(s, k); }))
            campos.push_back(k);
    if (declaracao_.consulta && !declaracao_.consulta->campoResultado.empty())
        campos.push_back(declaracao_.consulta->campoResultado);
    std::string texto;
    std::vector<std::string> vistos;
    for (const auto& nome : campos) {
        const auto* campo = cds_.FindField(nome);
        if (!campo ||
            std::any_of(vistos.begin(), vistos.end(), [&](const auto& v) { return MesmoTexto(v, nome); }))
            continue;
        vistos.push_back(nome);
        const auto valor = Trim(campo->DisplayText());
        if (!valor.empty()) texto += (texto.empty() ? "" : " - ") + valor;
    }
    return texto;
}

void TnDMClientDataSet::ConfirmarExclusao() {
    if (EhImportacao()) return;
    const auto& texto = declaracao_.textoConfirmacaoExclusao.empty() ? std::string(kConfirmacaoPadrao)
                                                                     : declaracao_.textoConfirmacaoExclusao;
    const auto classe = NomeClasse().empty() ? NomeTipo(typeid(*this)) : NomeClasse();
    EscopoSessao escopo(GetSessao());
    if (nMessageDlg(texto, TipoDialogo::Confirmacao, {"Sim", "Não"}, classe + ".ConfirmarExclusao") == 0)
        return;
    // The web client must hear that nothing happened; a desktop screen just stays as it was.
    if (GetSessao().Modo() == ModoExecucao::Web) throw EnOperacaoCancelada();
    Abort();
}

// ---- Opening, saving, refreshing ----

void TnDMClientDataSet::EdEnabledField(std::string_view campo, bool habilitado) {
    CDS().FieldByName(campo).SetReadOnly(!habilitado);
}

void TnDMClientDataSet::EdRequiredField(std::string_view campo, bool requerido) {
    CDS().FieldByName(campo).SetRequired(requerido);
}

void TnDMClientDataSet::EdVisibleField(std::string_view campo, bool visivel) {
    CDS().FieldByName(campo).SetVisible(visivel);
}

TnActionList& TnDMClientDataSet::Acoes() {
    if (!acoes_) {
        acoes_ = std::make_unique<TnActionList>();
        CriarAcoesDataSet(*acoes_, *this);
    }
    return *acoes_;
}

void TnDMClientDataSet::HabilitaDesabilitaActions(const std::vector<AcaoDataSet>& acoes, bool habilitar) {
    fw::HabilitaDesabilitaActions(Acoes(), acoes, habilitar);
}

void TnDMClientDataSet::ChecarConfigurarCampo(std::string_view campo) {
    ConfigurarCampo(cds_.FieldByName(campo));
}

void TnDMClientDataSet::EdClearField(std::string_view campo) {
    TnField& f = CDS().FieldByName(campo);
    if (!CDS().EmEdicao()) return;
    // A field the rules disabled is still cleared: the rule that disabled it decides its value too.
    GravarAutomatico(f, Variant{});
}

void TnDMClientDataSet::SetRegistroFixo(std::vector<std::pair<std::string, Variant>> campos) {
    for (const auto& [nome, valor] : campos)
        if (!EhIdentificadorSQL(nome)) throw ENError(fmt::format("Nome de coluna inválido: {}", nome));
    registroFixo_ = std::move(campos);
}

std::string TnDMClientDataSet::PegarVerificaSelecao() const {
    return verificaSelecaoManual_ ? *verificaSelecaoManual_ : declaracao_.verificaSelecao;
}

int TnDMClientDataSet::PegarTipoObjeto() const {
    return 1;
}

std::string TnDMClientDataSet::ChavePrimaria() const {
    return declaracao_.chave;
}

void TnDMClientDataSet::Abrir() {
    FetchRegistros();
}

void TnDMClientDataSet::Fechar() {
    for (auto& d : detalhes_)
        d.tela->Fechar();
    cds_.Close();
    ultimaConsulta_.reset();
}

void TnDMClientDataSet::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                       const std::vector<Variant>& valores) {
    Configurar();
    codigosPropostos_.clear(); // the rows are read again
    std::vector<Variant> todos;
    const auto nomesSelecao = SepararCampos(PegarVerificaSelecao());
    std::string condicao =
        GetSessao().Selecao().CondicaoSelecao(nomesSelecao, AliasDaTela(declaracao_), todos);
    const auto fimSelecao = condicao.size();
    for (std::size_t i = 0; i < registroFixo_.size(); ++i) {
        condicao += fmt::format("{}{}.{} = :pRegistroFixo{}", condicao.empty() ? "" : " AND ",
                                AliasDaTela(declaracao_), registroFixo_[i].first, i);
        todos.push_back(registroFixo_[i].second);
    }
    if (!filtro.empty()) {
        condicao += fmt::format("{}({})", condicao.empty() ? "" : " AND ", filtro);
        todos.insert(todos.end(), valores.begin(), valores.end());
    }
    // Only the user's companies, in every column that holds one, whatever the selection and the filter say:
    // a table's own column in the selection, any other by wrapping the query (its columns and joins stay
    // as they are). A probe for a row the user's read missed reads without them (ProcurarEmpresaOculta).
    const auto* empresas = semLimiteEmpresas_ ? nullptr : GetSessao().EmpresasLimitadas();
    std::vector<std::string> envolvidas;
    for (const auto& coluna : empresas ? CamposEmpresa() : std::vector<std::string>{}) {
        const auto* declarado = CampoDeclaradoTela(declaracao_, coluna);
        if (declarado && declarado->daTabela && declaracao_.sql.empty())
            condicao += fmt::format("{}({})", condicao.empty() ? "" : " AND ",
                                    CondicaoNaLista(fmt::format("{}.{}", AliasDaTela(declaracao_), coluna),
                                                    "pVornEmpresa", *empresas, todos));
        else
            envolvidas.push_back(coluna);
    }
    auto sql = InserirSelecao(SqlDaTela(declaracao_), condicao);
    std::string fora;
    for (const auto& coluna : envolvidas)
        fora += fmt::format(
            "{}{}", fora.empty() ? "" : " AND ",
            CondicaoNaLista(fmt::format("VORNEMPRESAS.{}", coluna), "pVornEmpresa", *empresas, todos));
    const auto comEmpresas = [&](std::string consulta) {
        return fora.empty() ? consulta
                            : fmt::format("SELECT * FROM ({}) VORNEMPRESAS WHERE {}", consulta, fora);
    };
    sql = comEmpresas(std::move(sql));
    if (paginaPedida_) {
        // Counted as the query stands; the page itself read through the key's index (SQLite).
        const auto consulta = SemOrdemFinal(sql);
        PaginarConsulta(sql, todos);
        const bool pelaChave = GetSessao().GetConexao().GetDialeto() == Dialeto::SQLite &&
                               declaracao_.sql.empty() &&
                               PaginaNaOrdemDaChave(paginaPedida_->ordem, declaracao_.ordem, CamposChave());
        const auto selecaoPagina = pelaChave
                                       ? SelecaoComFaixasProvaveisPagina(GetSessao().Selecao(), nomesSelecao,
                                                                         AliasDaTela(declaracao_))
                                       : std::string();
        if (const auto onde = sql.find(consulta); !selecaoPagina.empty() && onde != std::string::npos)
            sql.replace(onde, consulta.size(),
                        SemOrdemFinal(comEmpresas(InserirSelecao(
                            SqlDaTela(declaracao_), selecaoPagina + condicao.substr(fimSelecao)))));
    }
    const bool tinhaOrdem = ultimaConsulta_ && !ultimaConsulta_->ordem.empty();
    cds_.Abrir(GetSessao().GetConexao(), sql, todos);
    ultimaConsulta_ = Consulta{filtro, std::string(ordem), valores};
    // An order of an earlier fetch goes; one the screen chose itself stays.
    if (!ordem.empty() || tinhaOrdem) cds_.SetIndexFieldNames(ordem);
    for (auto& d : detalhes_)
        d.tela->Abrir();
    FiltrarDetalhes();
}

std::int64_t TnDMClientDataSet::LerPagina(const std::string& filtro, const std::vector<Variant>& valores,
                                          const std::vector<OrdemPagina>& ordem, std::int64_t offset,
                                          std::int64_t limite) {
    paginaPedida_ = PaginaPedida{.ordem = ordem, .offset = offset, .limite = limite};
    struct Limpar {
        std::optional<PaginaPedida>& pagina;
        ~Limpar() { pagina.reset(); }
    } limpar{paginaPedida_};
    FetchRegistros(filtro, {}, valores);
    return paginaPedida_->total;
}

std::vector<std::string> TnDMClientDataSet::CamposTotalizados() {
    Configurar();
    std::vector<std::string> campos;
    for (const auto& declarado : declaracao_.campos) {
        const auto* campo = cds_.FindField(declarado.nome);
        // Only a column of the query sums in the database.
        const bool daConsulta = declarado.daTabela || !declaracao_.sql.empty();
        if (!campo || campo->Calculado() || !daConsulta || !EhIdentificadorSQL(campo->Nome())) continue;
        if (declarado.totalizar.value_or(campo->Visible() && EhCampoDeValor(*campo)))
            campos.push_back(campo->Nome());
    }
    return campos;
}

// Wraps the final query (whatever the overrides added to it) in the page's order and bounds.
void TnDMClientDataSet::PaginarConsulta(std::string& sql, std::vector<Variant>& valores) {
    auto& pagina = *paginaPedida_;
    const auto dialeto = GetSessao().GetConexao().GetDialeto();
    const auto colunaDaConsulta = [&](std::string_view nome) -> const TnField& {
        const auto* campo = cds_.FindField(nome);
        const auto declarado = std::find_if(declaracao_.campos.begin(), declaracao_.campos.end(),
                                            [&](const CampoTela& c) { return MesmoTexto(c.nome, nome); });
        const bool daConsulta =
            declarado != declaracao_.campos.end() && (declarado->daTabela || !declaracao_.sql.empty());
        if (!campo || campo->Calculado() || !daConsulta || !EhIdentificadorSQL(nome))
            throw EnField(std::string(nome), fmt::format("{} não pode ordenar as linhas", nome));
        return *campo;
    };
    std::string ordem;
    std::vector<std::string> usados;
    const auto adicionar = [&](std::string_view nome, bool descendente) {
        const auto& campo = colunaDaConsulta(nome);
        if (std::any_of(usados.begin(), usados.end(), [&](const auto& u) { return MesmoTexto(u, nome); }))
            return;
        usados.emplace_back(nome);
        const bool texto = campo.Tipo() == TipoCampo::String || campo.Tipo() == TipoCampo::Memo;
        ordem += fmt::format("{}{}{}{}", ordem.empty() ? "" : ", ", campo.Nome(),
                             texto ? ColacaoTextoBR(dialeto) : "", descendente ? " DESC" : "");
    };
    for (const auto& o : pagina.ordem)
        adicionar(o.campo, o.descendente);
    if (pagina.ordem.empty())
        for (const auto& nome : SepararCampos(declaracao_.ordem))
            adicionar(nome, false);
    for (const auto& nome : CamposChave())
        adicionar(nome, false);

    // The page's order replaces the query's own: counting and ordering then read the rows as the
    // database finds them best (SQLite counts a plain query on a covering index, PostgreSQL sorts once).
    sql = SemOrdemFinal(sql);
    // Counting walks the whole query: once for a new query, not again for each page of it. The totals row
    // is summed in the same walk, over every row the query gives, never over one page.
    if (pagina.offset == 0 || !contagem_ || contagem_->sql != sql || contagem_->valores != valores) {
        const auto totalizados = CamposTotalizados();
        std::string colunas = "COUNT(*)";
        for (const auto& nome : totalizados)
            colunas += fmt::format(", SUM({})", nome);
        // The nature's values are bound first: they come first in the statement's text.
        std::vector<Variant> valoresContagem;
        const auto& natureza = declaracao_.totaisNatureza;
        const bool porNatureza =
            natureza && cds_.FindField(natureza->campoValor) && cds_.FindField(natureza->campoNatureza) &&
            EhIdentificadorSQL(natureza->campoValor) && EhIdentificadorSQL(natureza->campoNatureza);
        if (porNatureza) {
            colunas += fmt::format(", SUM(CASE WHEN {1} = :vorn_natureza_debito THEN {0} END), "
                                   "SUM(CASE WHEN {1} = :vorn_natureza_credito THEN {0} END)",
                                   natureza->campoValor, natureza->campoNatureza);
            valoresContagem = {natureza->debito, natureza->credito};
        }
        valoresContagem.insert(valoresContagem.end(), valores.begin(), valores.end());
        const auto rs =
            ExecutarSQL(GetSessao().GetConexao(),
                        fmt::format("SELECT {} FROM ({}) vorn_contagem", colunas, sql), valoresContagem);
        const auto soma = [&](std::size_t coluna) {
            const auto valor = rs->Valor(0, coluna);
            return valor.IsNull() ? Decimal() : valor.AsDecimal();
        };
        Contagem contagem{sql, valores, rs->Valor(0, 0).AsInt64(), {}};
        // A column no row fills (its SUM is null over rows) has no total to show.
        for (std::size_t i = 0; i < totalizados.size(); ++i)
            if (contagem.total == 0 || !rs->Valor(0, i + 1).IsNull())
                contagem.totais.somas.emplace_back(totalizados[i], soma(i + 1));
        if (porNatureza)
            contagem.totais.natureza.emplace(soma(totalizados.size() + 1), soma(totalizados.size() + 2));
        contagem_ = std::move(contagem);
    }
    pagina.total = contagem_->total;
    sql = fmt::format("SELECT * FROM ({}) vorn_pagina ORDER BY {} LIMIT :vorn_limite OFFSET :vorn_offset",
                      sql, ordem);
    valores.emplace_back(pagina.limite);
    valores.emplace_back(pagina.offset);
}

void TnDMClientDataSet::Refresh() {
    TnDM::Refresh();
    if (!cds_.Active() || !ultimaConsulta_) return;
    for (auto* dm : ComDetalhes())
        if (dm->cds_.HouveAlteracoes())
            throw ENError(fmt::format("Há alterações não salvas em {}: salve ou cancele antes de atualizar",
                                      dm->Caption()));
    std::vector<Variant> chave;
    if (!cds_.IsEmpty() && cds_.State() == EstadoDataSet::Browse)
        for (const auto& k : CamposChave())
            chave.push_back(cds_.FieldByName(k).Value());
    const auto consulta = *ultimaConsulta_;
    FetchRegistros(consulta.filtro, consulta.ordem, consulta.valores);
    if (!chave.empty()) cds_.Locate(Juntar(CamposChave()), chave);
}

void TnDMClientDataSet::PostarPendentes() {
    for (auto* dm : ComDetalhes())
        if (dm->cds_.EmEdicao()) dm->cds_.Post();
}

void TnDMClientDataSet::Salvar() {
    Configurar();
    PostarPendentes();
    if (ApplyUpdatesManual()) return;
    const auto modulos = ComDetalhes();
    std::vector<ResultadoAplicacao> resultados(modulos.size());
    const auto aplicar = [&](std::size_t i, FaseAplicacao fase) {
        if (!modulos[i]->cds_.Active()) return;
        // All or nothing: this save's transaction undoes every module's rows on any failure.
        auto r = modulos[i]->Provider().Aplicar(modulos[i]->cds_, 0, fase, TransacaoAplicacao::DoChamador);
        resultados[i].aplicados.insert(resultados[i].aplicados.end(), r.aplicados.begin(), r.aplicados.end());
    };
    {
        // A bulk writer's chunk fails whole and its run's transaction undoes it: a savepoint of the save's
        // own would only make SQLite journal every page the chunk touches.
        auto& con = GetSessao().GetConexao();
        const bool doLote = con.InTransaction() && std::all_of(modulos.begin(), modulos.end(), [](auto* dm) {
                                return dm->Provider().GravacaoEmLote();
                            });
        std::optional<Transacao> transacao;
        if (!doLote) transacao.emplace(con);
        // New and changed rows from the master down, deleted ones from the details up.
        for (std::size_t i = 0; i < modulos.size(); ++i)
            aplicar(i, FaseAplicacao::SemExclusoes);
        for (std::size_t i = modulos.size(); i-- > 0;)
            aplicar(i, FaseAplicacao::SoExclusoes);
        if (transacao) transacao->Confirmar();
    }
    for (std::size_t i = 0; i < modulos.size(); ++i)
        TnDataSetProvider::MarcarAplicados(modulos[i]->cds_, resultados[i]);
    Refresh();
}

std::vector<TnDMClientDataSet*> TnDMClientDataSet::ComDetalhes() {
    std::vector<TnDMClientDataSet*> todos{this};
    for (auto& d : detalhes_)
        for (auto* dm : d.tela->ComDetalhes())
            todos.push_back(dm);
    return todos;
}

// ---- Details ----

TnDMClientDataSet& TnDMClientDataSet::CriarDetalhe(std::string_view classe, std::string_view camposLigacao) {
    auto ligacao = SepararCampos(camposLigacao);
    if (ligacao.empty()) throw ENError(fmt::format("Detalhe {} sem campos de ligação", classe));
    return MontarDetalhe(classe, Detalhe{.dono = {},
                                         .tela = nullptr,
                                         .ligacao = ligacao,
                                         .ligacaoDetalhe = ligacao,
                                         .fixos = {},
                                         .pagina = {}});
}

TnDMClientDataSet& TnDMClientDataSet::MontarDetalhe(std::string_view classe, Detalhe d) {
    Configurar();
    d.dono = GetSessao().Servico<Instancias>().CriarDMNovo(classe, this);
    auto* detalhe = dynamic_cast<TnDMClientDataSet*>(d.dono.get());
    if (!detalhe) throw ENError(fmt::format("{} não é uma tela de manutenção para ser detalhe", classe));
    detalhe->Configurar();
    d.tela = detalhe;
    for (std::size_t i = 0; i < d.ligacao.size(); ++i) {
        cds_.FieldByName(d.ligacao[i]);
        detalhe->cds_.FieldByName(d.ligacaoDetalhe[i]);
    }
    for (auto& [campo, valor] : d.fixos) {
        const auto& f = detalhe->cds_.FieldByName(campo);
        valor = ConverterParaCampo(valor, f.Tipo(), f.Escala(), f.Nome());
    }
    LigarDetalhe(d);
    detalhes_.push_back(std::move(d));
    if (cds_.Active()) {
        detalhe->Abrir();
        FiltrarDetalhe(detalhes_.back());
    }
    return *detalhe;
}

std::vector<TnDMClientDataSet*> TnDMClientDataSet::Detalhes() const {
    std::vector<TnDMClientDataSet*> lista;
    for (const auto& d : detalhes_)
        lista.push_back(d.tela);
    return lista;
}

std::vector<std::pair<TnDMClientDataSet*, std::vector<std::string>>>
TnDMClientDataSet::LigacoesDetalhes() const {
    std::vector<std::pair<TnDMClientDataSet*, std::vector<std::string>>> lista;
    for (const auto& d : detalhes_)
        lista.emplace_back(d.tela, d.ligacao);
    return lista;
}

const TnDMClientDataSet::PaginaDetalhe&
TnDMClientDataSet::AddInfoDetalhe(std::string classe, std::string_view camposMestre,
                                  std::string_view camposDetalhe, std::string nome, std::string titulo,
                                  std::string_view valoresFixos) {
    auto mestre = SepararCampos(camposMestre);
    auto detalhe = camposDetalhe.empty() ? mestre : SepararCampos(camposDetalhe);
    if (mestre.empty() || mestre.size() != detalhe.size())
        throw ENError(
            fmt::format("O detalhe {} precisa do mesmo número de campos do mestre ({}) e do detalhe ({})",
                        classe, camposMestre, camposDetalhe));
    if (nome.empty()) nome = classe;
    if (std::any_of(paginas_.begin(), paginas_.end(),
                    [&](const PaginaDetalhe& p) { return MesmoTexto(p.nome, nome); }))
        throw ENError(fmt::format("O detalhe {} já foi declarado em {}", nome, NomeClasse()));
    std::vector<std::pair<std::string, std::string>> fixos;
    if (!valoresFixos.empty()) {
        // Values may be blank ("CAMPO;"), so the list is split as written, not as a field list.
        auto partes = StrToStrArray(valoresFixos, ";");
        for (auto& parte : partes)
            parte = Trim(parte);
        if (partes.size() % 2 != 0)
            throw ENError(fmt::format("Os valores fixos do detalhe {} devem vir em pares campo;valor: {}",
                                      nome, valoresFixos));
        for (std::size_t i = 0; i < partes.size(); i += 2)
            fixos.emplace_back(partes[i], partes[i + 1]);
    }
    return paginas_.emplace_back(PaginaDetalhe{.classe = std::move(classe),
                                               .camposMestre = std::move(mestre),
                                               .camposDetalhe = std::move(detalhe),
                                               .nome = std::move(nome),
                                               .titulo = std::move(titulo),
                                               .valoresFixos = std::move(fixos)});
}

std::vector<std::pair<const TnDMClientDataSet::PaginaDetalhe*, TnDMClientDataSet*>>
TnDMClientDataSet::PaginasDetalhe() const {
    std::vector<std::pair<const PaginaDetalhe*, TnDMClientDataSet*>> lista;
    for (const auto& p : paginas_) {
        const auto it = std::find_if(detalhes_.begin(), detalhes_.end(),
                                     [&](const Detalhe& d) { return MesmoTexto(d.pagina, p.nome); });
        lista.emplace_back(&p, it == detalhes_.end() ? nullptr : it->tela);
    }
    return lista;
}

TnDMClientDataSet* TnDMClientDataSet::DetalheDaPagina(std::string_view nome) {
    const auto pagina = std::find_if(paginas_.begin(), paginas_.end(),
                                     [&](const PaginaDetalhe& p) { return MesmoTexto(p.nome, nome); });
    if (pagina == paginas_.end()) return nullptr;
    for (auto& d : detalhes_)
        if (MesmoTexto(d.pagina, pagina->nome)) return d.tela;
    Detalhe d{.dono = {},
              .tela = nullptr,
              .ligacao = pagina->camposMestre,
              .ligacaoDetalhe = pagina->camposDetalhe,
              .fixos = {},
              .pagina = pagina->nome};
    for (const auto& [campo, valor] : pagina->valoresFixos)
        d.fixos.emplace_back(campo, valor.empty() ? Variant() : Variant(valor));
    return &MontarDetalhe(pagina->classe, std::move(d));
}

TnDMClientDataSet::LayoutCampo& TnDMClientDataSet::LayoutWebCampo(std::string_view campo) {
    for (auto& [nome, layout] : layouts_)
        if (MesmoTexto(nome, campo)) return layout;
    const auto& field = cds_.FieldByName(campo);
    // Room for every field at once, so that the references handed out stay valid as more are laid out.
    if (layouts_.capacity() < cds_.Fields().size()) layouts_.reserve(cds_.Fields().size());
    return layouts_.emplace_back(field.Nome(), LayoutCampo{}).second;
}

const TnDMClientDataSet::LayoutCampo* TnDMClientDataSet::PegarLayoutWebCampo(std::string_view campo) const {
    for (const auto& [nome, layout] : layouts_)
        if (MesmoTexto(nome, campo)) return &layout;
    return nullptr;
}

void TnDMClientDataSet::LigarDetalhe(Detalhe& detalhe) {
    auto& filho = *detalhe.tela;
    Encadear(
        filho.cds_, Evento::OnNewRecord,
        [this, &filho, mestre = detalhe.ligacao, campos = detalhe.ligacaoDetalhe, fixos = detalhe.fixos] {
            for (std::size_t i = 0; i < mestre.size(); ++i)
                GravarAutomatico(filho.cds_.FieldByName(campos[i]), cds_.FieldByName(mestre[i]).Value());
            for (const auto& [campo, valor] : fixos)
                GravarAutomatico(filho.cds_.FieldByName(campo), valor);
        });
}

void TnDMClientDataSet::FiltrarDetalhes() {
    for (auto& d : detalhes_)
        FiltrarDetalhe(d);
}

void TnDMClientDataSet::FiltrarDetalhe(Detalhe& detalhe) {
    auto& filho = detalhe.tela->cds_;
    if (!filho.Active() || !cds_.Active()) return;
    std::string filtro;
    const auto condicao = [&](const std::string& campo, const Variant& valor) {
        filtro += fmt::format("{}{} {}", filtro.empty() ? "" : " AND ", campo,
                              valor.IsNull() ? "IS NULL" : "= " + ValorParaFiltro(valor));
    };
    for (std::size_t i = 0; i < detalhe.ligacao.size(); ++i)
        condicao(detalhe.ligacaoDetalhe[i], cds_.IsEmpty() && !cds_.EmEdicao()
                                                ? Variant()
                                                : cds_.FieldByName(detalhe.ligacao[i]).Value());
    for (const auto& [campo, valor] : detalhe.fixos)
        condicao(campo, valor);
    filho.SetFilter(filtro);
    filho.SetFiltered(true);
}

// ---- Web client ----

std::vector<Variant> TnDMClientDataSet::ValoresConsultaCampo(std::string_view) {
    return {};
}

nlohmann::json TnDMClientDataSet::PegarJsonConfigExtra() const {
    return nlohmann::json::object();
}

nlohmann::json TnDMClientDataSet::PegarJsonConteudo() {
    auto linhas = nlohmann::json::array();
    if (!cds_.Active()) return linhas;
    const auto campos = cds_.Fields();
    for (const auto& valores : cds_.GetFieldRecordValues()) {
        auto linha = nlohmann::json::object();
        for (std::size_t i = 0; i < campos.size(); ++i)
            linha[campos[i].Nome()] = VariantParaJson(valores[i]);
        linhas.push_back(std::move(linha));
    }
    return linhas;
}

// ---- Lookup twin ----

int TnDCClientDataSet::PegarTipoObjeto() const {
    return 2;
}

void TnDCClientDataSet::ConfigurarCampo(TnField& campo) {
    TnDMClientDataSet::ConfigurarCampo(campo);
    campo.SetReadOnly(true);
}

void TnDCClientDataSet::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    const auto recusar = [this](TnClientDataSet&) {
        throw ENError(fmt::format("{} é uma consulta: não permite alterações", Declaracao().tabela));
    };
    for (const auto evento : {Evento::BeforeInsert, Evento::BeforeEdit, Evento::BeforeDelete})
        CDS().SetEvento(evento, recusar);
    // Nothing to offer that would only be refused.
    for (const auto nome :
         {kActDataSetInsert, kActDataSetEdit, kActDataSetDelete, kActDataSetPost, kActDataSetCancel})
        if (auto* acao = Acoes().FindAction(nome)) acao->SetVisible(false);
}

} // namespace fw
