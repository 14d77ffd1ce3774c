#include "framework/dm/ReferenciasTela.h"

#include "framework/base/Texto.h"
#include "framework/data/Dicionario.h"
#include "framework/data/UsosReferencia.h"
#include "framework/db/Esquema.h"
#include "framework/db/LeiturasTransacao.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/TravaLinhas.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <fmt/format.h>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace fw {

namespace {

struct LigacaoLivreRegistrada {
    std::uint64_t marca;
    LigacaoLivreDef def;
};

class RegistroLigacoesLivres {
public:
    static RegistroLigacoesLivres& Instancia() {
        static RegistroLigacoesLivres registro;
        return registro;
    }
    std::uint64_t Registrar(LigacaoLivreDef def) {
        std::lock_guard trava(mutex_);
        lista_.push_back({++ultima_, std::move(def)});
        return ultima_;
    }
    void Remover(std::uint64_t marca) {
        std::lock_guard trava(mutex_);
        std::erase_if(lista_, [marca](const LigacaoLivreRegistrada& l) { return l.marca == marca; });
    }
    std::optional<LigacaoLivreDef> Achar(std::string_view tabela, std::string_view campo) const {
        std::lock_guard trava(mutex_);
        for (const auto& l : lista_)
            if (MesmoTexto(l.def.tabela, tabela) && MesmoTexto(l.def.campo, campo)) return l.def;
        return std::nullopt;
    }

private:
    mutable std::mutex mutex_;
    std::uint64_t ultima_ = 0;
    std::vector<LigacaoLivreRegistrada> lista_;
};

} // namespace

RegistrarLigacaoLivre::RegistrarLigacaoLivre(LigacaoLivreDef ligacao) {
    if (ligacao.motivo.empty())
        throw ENError(fmt::format("Campo {}.{} sem o motivo de não conferir a consulta", ligacao.tabela,
                                  ligacao.campo));
    marca_ = RegistroLigacoesLivres::Instancia().Registrar(std::move(ligacao));
}

RegistrarLigacaoLivre::~RegistrarLigacaoLivre() {
    RegistroLigacoesLivres::Instancia().Remover(marca_);
}

std::optional<LigacaoLivreDef> LigacaoLivre(std::string_view tabela, std::string_view campo) {
    return RegistroLigacoesLivres::Instancia().Achar(tabela, campo);
}

namespace {

// A lookup's table and the message its register gives for a value it does not have.
struct ConsultaRefTela {
    std::string tabela;
    std::string mensagem;
};

// The lookups the session's screens met, by lookup class.
struct ConsultasRefTela {
    explicit ConsultasRefTela(Sessao&) {}
    std::map<std::string, ConsultaRefTela> consultas;
};

// The lookup behind a class; its table is empty when the class is not a registered screen.
const ConsultaRefTela& ConsultaDaLigacaoRefTela(Sessao& sessao, const std::string& classe,
                                                const std::string& campoChave) {
    auto& consultas = sessao.Servico<ConsultasRefTela>().consultas;
    const auto chave = MaiusculaASCII(classe + ";" + campoChave);
    if (const auto it = consultas.find(chave); it != consultas.end()) return it->second;
    ConsultaRefTela consulta;
    const std::string nome = AcharClasse(classe) ? classe : "T" + classe;
    if (AcharClasse(nome)) {
        auto dm = sessao.Servico<Instancias>().CriarDMNovo(nome);
        if (const auto* dc = dynamic_cast<TnDMClientDataSet*>(dm.get())) {
            consulta.tabela = dc->Declaracao().tabela;
            for (const auto& campo : dc->Declaracao().campos)
                if (MesmoTexto(campo.nome, campoChave))
                    consulta.mensagem = ResolverDefinicao(campo).mensagemErro;
        }
    }
    return consultas.emplace(chave, std::move(consulta)).first->second;
}

bool TemColunaRefTela(const std::vector<std::string>& colunas, std::string_view nome) {
    return std::any_of(colunas.begin(), colunas.end(),
                       [&](const std::string& c) { return MesmoTexto(c, nome); });
}

// The lookup key fields of the types a register's lookup lists, with the types.
std::vector<std::pair<std::string, std::vector<std::string>>>
TiposDoCadastroRefTela(TnDMClientDataSet& tela) {
    std::vector<std::pair<std::string, std::vector<std::string>>> tipos;
    const auto& declaracao = tela.Declaracao();
    if (!declaracao.consulta) return tipos;
    const auto campos = SepararCampos(
        declaracao.consulta->camposChave.empty() ? declaracao.chave : declaracao.consulta->camposChave);
    for (const auto& tipo : declaracao.consulta->tipos)
        tipos.emplace_back(tipo, campos);
    return tipos;
}

// A declared field the post checks against its lookup's table.
struct LigacaoTela {
    std::string campo;
    // The lookup's key fields; the row's fields that fill all but the last.
    std::vector<std::string> chaves;
    std::vector<std::string> ligacao;
    std::string classeConsulta;
    std::string mensagemErro;
    // Values that stand for none in this field.
    std::vector<Variant> nenhum;
    // Found on the first check that needs it.
    const ConsultaRefTela* consulta = nullptr;
    // The condition the last check built, kept while the connection's column lists and the row's fields
    // that had a value stay the same: it runs for each link of every row posted and saved.
    struct Condicao {
        std::uint64_t marcaColunas = 0;  // none built yet
        std::uint64_t dadas = 0;         // bit i: the row gave the lookup's key field i
        bool semTabela = false;          // the lookup's table is not in this database
        bool semChave = false;           // nor its key column
        std::vector<std::size_t> usadas; // the fields given that narrow it, in order
        std::string condicao;
        std::string chave; // of the values found: the table and the condition
    } feita;
};

// What a declaration, its screen's selection and the registered lookups decide, worked out on the first post
// instead of on every one.
struct LigacoesTela {
    std::string tabela;
    std::size_t quantosCampos = 0;
    std::vector<LigacaoTela> ligacoes;
};

// The session's plans, by declaration (a unit's static) and selection fields.
struct PlanosLigacoesTela {
    using Planos = std::map<std::pair<const DeclaracaoTela*, std::string>, LigacoesTela>;
    explicit PlanosLigacoesTela(Sessao&) {}
    Planos planos;
    // The plan found last, tried before a search: a bulk writer asks for the same one twice a row.
    Planos::iterator ultimo = planos.end();
};

// A value the field's registration says stands for none (numbers compared as numbers).
bool ValorNenhumRefTela(const std::vector<Variant>& nenhum, const Variant& valor) {
    return std::any_of(nenhum.begin(), nenhum.end(), [&](const Variant& n) {
        return n.IsNumero() && valor.IsNumero() ? n.AsInt64() == valor.AsInt64()
                                                : n.AsString() == valor.AsString();
    });
}

LigacoesTela MontarLigacoesTela(const DeclaracaoTela& declaracao, const std::string& selecaoTexto) {
    LigacoesTela plano{.tabela = declaracao.tabela, .quantosCampos = declaracao.campos.size()};
    // The selection's fields (the company) are checked when it is chosen, against what the user may see.
    const auto selecao = SepararCampos(selecaoTexto);
    for (const auto& campo : declaracao.campos) {
        const auto livre = LigacaoLivre(declaracao.tabela, campo.nome);
        if (!campo.daTabela || (livre && livre->nenhum.empty()) ||
            std::any_of(selecao.begin(), selecao.end(),
                        [&](const auto& s) { return MesmoTexto(s, campo.nome); }))
            continue;
        auto def = ResolverDefinicao(campo);
        if (def.classeConsulta.empty()) continue;
        auto chaves = SepararCampos(def.camposChave);
        if (chaves.empty()) continue;
        plano.ligacoes.push_back({.campo = campo.nome,
                                  .chaves = std::move(chaves),
                                  .ligacao = SepararCampos(def.camposLigacao),
                                  .classeConsulta = std::move(def.classeConsulta),
                                  .mensagemErro = std::move(def.mensagemErro),
                                  .nenhum = livre ? livre->nenhum : std::vector<Variant>{}});
    }
    return plano;
}

// Link values the posting screen's own rules found in their registers during the post under way.
struct ConferidasRefTela {
    explicit ConferidasRefTela(Sessao&) {}
    const TnDMClientDataSet* tela = nullptr;
    std::vector<std::pair<std::string, Variant>> campos;
};

// Per link of the plan: the positions of the field and of the row's fields that narrow its lookup, the
// values of the last row found and the values found since the transaction's reads last changed.
struct LigacoesAchadasEmLote {
    struct Ligacao {
        // Empty when a field is missing or calculated: that link goes the way every check goes.
        std::vector<std::size_t> posicoes;
        std::vector<Variant> ultima;
        std::unordered_set<std::string> achadas;
    };
    int usos = 0;
    const LigacoesTela* plano = nullptr;
    std::size_t quantosCampos = 0;
    std::uint64_t marcaLeituras = 0;
    std::uint64_t marcaColunas = 0;
    std::vector<Ligacao> ligacoes;
};

// The session's modules in the bulk-write mode.
struct LigacoesEmLoteSessao {
    explicit LigacoesEmLoteSessao(Sessao&) {}
    std::map<const TnDMClientDataSet*, LigacoesAchadasEmLote> porTela;
};

// Link values found in their lookups, by table, condition and values. What the saving transaction's check
// found stays there while the transaction keeps it; what the post's unlocked check found serves the posts
// up to the next save, whose own check decides.
constexpr std::size_t kAchadasNoPostMax = 8192;

struct AchadasRefTela {
    explicit AchadasRefTela(Sessao&) {}
    LeiturasTransacao<bool> naGravacao;
    std::unordered_set<std::string> noPost;
};

// Everything the link checks keep in a session, found with one lookup of its services per check (two a
// row for a bulk writer, instead of one per part).
struct RefTelaSessao {
    explicit RefTelaSessao(Sessao& s) : planos(s), conferidas(s), emLote(s), achadas(s) {}
    PlanosLigacoesTela planos;
    ConferidasRefTela conferidas;
    LigacoesEmLoteSessao emLote;
    AchadasRefTela achadas;
};

RefTelaSessao& EstadoRefTela(TnDMClientDataSet& tela) {
    return tela.GetSessao().Servico<RefTelaSessao>();
}

LigacoesTela& LigacoesDaTela(TnDMClientDataSet& tela, RefTelaSessao& estado) {
    const auto& declaracao = tela.Declaracao();
    auto& planos = estado.planos.planos;
    auto& ultimo = estado.planos.ultimo;
    auto chave = std::pair{&declaracao, tela.PegarVerificaSelecao()};
    auto it = ultimo != planos.end() && ultimo->first == chave ? ultimo : planos.find(chave);
    // Another declaration at the address of one gone is made again.
    if (it != planos.end() &&
        (it->second.tabela != declaracao.tabela || it->second.quantosCampos != declaracao.campos.size())) {
        planos.erase(it);
        it = planos.end();
    }
    if (it == planos.end()) it = planos.emplace(chave, MontarLigacoesTela(declaracao, chave.second)).first;
    ultimo = it;
    return it->second;
}

} // namespace

void IniciarLigacoesEmLote(TnDMClientDataSet& tela) {
    ++EstadoRefTela(tela).emLote.porTela[&tela].usos;
}

void EncerrarLigacoesEmLote(TnDMClientDataSet& tela) {
    auto& porTela = EstadoRefTela(tela).emLote.porTela;
    const auto it = porTela.find(&tela);
    if (it != porTela.end() && --it->second.usos <= 0) porTela.erase(it);
}

void IniciarConferenciaLigacoesTela(TnDMClientDataSet& tela) {
    auto& conferidas = EstadoRefTela(tela).conferidas;
    conferidas.tela = &tela;
    conferidas.campos.clear();
}

void LigacaoConferidaNaTela(TnDMClientDataSet& tela, std::string_view campo) {
    auto& conferidas = EstadoRefTela(tela).conferidas;
    if (conferidas.tela != &tela) IniciarConferenciaLigacoesTela(tela);
    conferidas.campos.emplace_back(std::string(campo), tela.CDS().FieldByName(campo).Value());
}

namespace {

// `prefixo` is the table and the condition (CondicaoLigacaoRefTela).
std::string ChaveAchadaRefTela(const std::string& prefixo, const std::vector<Variant>& valores) {
    auto chave = prefixo;
    for (const auto& v : valores) {
        chave += v.IsNumero() ? "\x1fn" : "\x1fs";
        chave += v.AsString();
    }
    return chave;
}

using CondicoesRefTela = std::vector<std::pair<const std::string*, Variant>>;

// The lookup's condition for the key fields the row gave (`condicoes`, the lookup's own key last). A field
// that narrows the lookup by a column its table lacks (a filter of the lookup, not its key) cannot narrow
// the check.
const LigacaoTela::Condicao& CondicaoLigacaoRefTela(Conexao& con, LigacaoTela& item,
                                                    const std::string& tabela,
                                                    const CondicoesRefTela& condicoes) {
    std::uint64_t dadas = 0;
    const bool marcavel = item.chaves.size() <= 64;
    for (const auto& c : condicoes)
        if (marcavel) dadas |= std::uint64_t{1} << static_cast<std::size_t>(c.first - item.chaves.data());
    auto& feita = item.feita;
    if (marcavel && feita.marcaColunas != 0 && feita.marcaColunas == con.MarcaColunasGuardadas() &&
        feita.dadas == dadas)
        return feita;
    std::vector<std::string> lidas;
    const auto* colunas = con.ColunasGuardadas(tabela);
    if (!colunas) {
        lidas = ColunasNoBanco(con, tabela);
        colunas = &lidas;
    }
    feita = {};
    feita.dadas = dadas;
    feita.semTabela = colunas->empty();
    feita.semChave = !feita.semTabela && !TemColunaRefTela(*colunas, item.chaves.back());
    for (std::size_t i = 0; i < condicoes.size() && !feita.semTabela; ++i) {
        const auto& coluna = *condicoes[i].first;
        if (!EhIdentificadorSQL(coluna) || !TemColunaRefTela(*colunas, coluna)) continue;
        if (!feita.condicao.empty()) feita.condicao += " AND ";
        feita.condicao += MaiusculaASCII(coluna);
        feita.condicao += " = :pVornL";
        feita.condicao += std::to_string(feita.usadas.size());
        feita.usadas.push_back(i);
    }
    feita.chave = tabela + '|' + feita.condicao;
    // Read after the columns: reading them may have kept their list.
    feita.marcaColunas = marcavel ? con.MarcaColunasGuardadas() : 0;
    return feita;
}

// A link field's value in the row being saved and the one it had when read.
struct ValorLigacaoRefTela {
    Variant atual;
    Variant antigo;
};
using LerLigacaoRefTela = std::function<std::optional<ValorLigacaoRefTela>(const std::string& campo)>;
// The same row's value of the dataset's field at a position (Fields() order), read where it is or, when it
// is not held anywhere, into `lido`; empty for a check that reads only by name.
using LerPosicaoRefTela = std::function<const Variant&(std::size_t posicao, Variant& lido)>;

// Bounded as the transaction's reads are: a run naming ever new values looks them up again.
constexpr std::size_t kAchadasEmLoteMax = 8192;

std::vector<std::size_t> PosicoesLigacaoEmLote(TnClientDataSet& ds, const LigacaoTela& item) {
    std::vector<std::string_view> nomes{item.campo};
    for (std::size_t i = 0; i + 1 < item.chaves.size() && i < item.ligacao.size(); ++i)
        nomes.push_back(item.ligacao[i]);
    std::vector<std::size_t> posicoes;
    for (const auto nome : nomes) {
        const TnField* f = ds.FindField(nome);
        if (!f || f->Calculado()) return {};
        std::size_t p = 0;
        while (&ds.Fields()[p] != f)
            ++p;
        posicoes.push_back(p);
    }
    return posicoes;
}

// The bulk writer's links for this plan and the connection's present marks; nullptr outside a transaction
// that keeps its reads. What was found under other marks is forgotten.
LigacoesAchadasEmLote* LigacoesEmLoteValidas(TnDMClientDataSet& tela, RefTelaSessao& estado,
                                             const LigacoesTela& plano, Conexao& con) {
    auto& porTela = estado.emLote.porTela;
    const auto it = porTela.find(&tela);
    if (it == porTela.end()) return nullptr;
    auto* lote = &it->second;
    const auto marcaLeituras = MarcaLeiturasTransacao(con);
    if (marcaLeituras == 0) return nullptr;
    const auto marcaColunas = con.MarcaColunasGuardadas();
    auto& ds = tela.CDS();
    if (lote->plano != &plano || lote->ligacoes.size() != plano.ligacoes.size() ||
        lote->quantosCampos != static_cast<std::size_t>(ds.FieldCount())) {
        lote->plano = &plano;
        lote->quantosCampos = static_cast<std::size_t>(ds.FieldCount());
        lote->ligacoes.clear();
        for (const auto& item : plano.ligacoes)
            lote->ligacoes.push_back({.posicoes = PosicoesLigacaoEmLote(ds, item)});
    } else if (lote->marcaLeituras == marcaLeituras && lote->marcaColunas == marcaColunas) {
        return lote;
    }
    for (auto& ligacao : lote->ligacoes) {
        ligacao.ultima.clear();
        ligacao.achadas.clear();
    }
    lote->marcaLeituras = marcaLeituras;
    lote->marcaColunas = marcaColunas;
    return lote;
}

std::string ChaveEmLote(const std::vector<Variant>& valores) {
    return ChaveAchadaRefTela({}, valores);
}

bool MesmosValoresEmLote(const std::vector<Variant>& a, const std::vector<Variant>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!MesmoValorExato(a[i], b[i])) return false;
    return true;
}

// Whether the row's values of the link (read into `valores`) were found in this transaction.
bool AchadaEmLote(LigacoesAchadasEmLote::Ligacao& ligacao, const LerPosicaoRefTela& ler,
                  std::vector<Variant>& valores) {
    valores.clear();
    Variant lido;
    for (const auto p : ligacao.posicoes)
        valores.push_back(ler(p, lido));
    if (MesmosValoresEmLote(valores, ligacao.ultima)) return true;
    if (!ligacao.achadas.contains(ChaveEmLote(valores))) return false;
    ligacao.ultima = valores;
    return true;
}

// Every link of the row holds the values of the last row found under the present marks: what the loop below
// would answer first, without a value copied into a list (a bulk writer's rows mostly repeat their links).
bool MesmasDaUltimaEmLote(const LigacoesAchadasEmLote& lote, const LerPosicaoRefTela& ler) {
    Variant lido;
    for (const auto& ligacao : lote.ligacoes) {
        if (ligacao.posicoes.empty() || ligacao.ultima.size() != ligacao.posicoes.size()) return false;
        for (std::size_t i = 0; i < ligacao.posicoes.size(); ++i)
            if (!MesmoValorExato(ler(ligacao.posicoes[i], lido), ligacao.ultima[i])) return false;
    }
    return true;
}

void GuardarAchadaEmLote(LigacoesAchadasEmLote::Ligacao& ligacao, const std::vector<Variant>& valores) {
    if (ligacao.achadas.size() >= kAchadasEmLoteMax) ligacao.achadas.clear();
    ligacao.achadas.insert(ChaveEmLote(valores));
    ligacao.ultima = valores;
}

// Raises EnField on the first link of the row, read by `ler`, whose value its lookup's table lacks. In the
// saving transaction (`travar`) the row found is locked until the end on PostgreSQL, so a delete of it by
// another session waits and then sees this row's use; a writing SQLite transaction already holds the
// database.
void ChecarLigacoesRefTela(TnDMClientDataSet& tela, RefTelaSessao& estado, bool inserindo,
                           const LerLigacaoRefTela& ler, const LerPosicaoRefTela& lerPosicao,
                           const std::vector<std::pair<std::string, Variant>>& conferidas, bool travar) {
    auto& con = tela.GetSessao().GetConexao();
    const bool trava = travar && con.GetDialeto() == Dialeto::PostgreSQL;
    auto& achadas = estado.achadas;
    if (travar) achadas.noPost.clear();
    auto& plano = LigacoesDaTela(tela, estado);
    auto* lote = travar && lerPosicao ? LigacoesEmLoteValidas(tela, estado, plano, con) : nullptr;
    if (lote && MesmasDaUltimaEmLote(*lote, lerPosicao)) return;
    std::vector<Variant> valoresLote;
    CondicoesRefTela condicoes;
    for (std::size_t n = 0; n < plano.ligacoes.size(); ++n) {
        auto& item = plano.ligacoes[n];
        auto* ligacaoLote = lote && !lote->ligacoes[n].posicoes.empty() ? &lote->ligacoes[n] : nullptr;
        if (ligacaoLote && AchadaEmLote(*ligacaoLote, lerPosicao, valoresLote)) continue;
        const auto valor = ler(item.campo);
        // A zero code stands for none in the stored rows (a history the rules cleared).
        if (!valor || valor->atual.IsNull() || (valor->atual.IsNumero() && valor->atual.AsInt64() == 0) ||
            ValorNenhumRefTela(item.nenhum, valor->atual))
            continue;
        if (std::any_of(conferidas.begin(), conferidas.end(), [&](const auto& c) {
                return MesmoTexto(c.first, item.campo) && c.second == valor->atual;
            }))
            continue;
        const auto& chaves = item.chaves;
        const auto& ligacao = item.ligacao;
        // The other key fields of the lookup come from this row (the company of a company account).
        condicoes.clear();
        bool mudou = inserindo || !(valor->atual == valor->antigo);
        for (std::size_t i = 0; i + 1 < chaves.size() && i < ligacao.size(); ++i) {
            const auto outro = ler(ligacao[i]);
            if (!outro || outro->atual.IsNull()) continue;
            condicoes.emplace_back(&chaves[i], outro->atual);
            mudou = mudou || !(outro->atual == outro->antigo);
        }
        condicoes.emplace_back(&chaves.back(), valor->atual);
        if (!mudou) continue;
        if (!item.consulta)
            item.consulta = &ConsultaDaLigacaoRefTela(tela.GetSessao(), item.classeConsulta, chaves.back());
        const auto& consulta = *item.consulta;
        const auto& tabela = consulta.tabela;
        if (tabela.empty()) continue;
        // A register's own key is the value it creates, not a link.
        if (MesmoTexto(tabela, tela.Declaracao().tabela)) {
            const auto chaveTela = SepararCampos(tela.ChavePrimaria());
            if (std::any_of(chaveTela.begin(), chaveTela.end(),
                            [&](const auto& k) { return MesmoTexto(k, item.campo); }))
                continue;
        }
        const auto& feita = CondicaoLigacaoRefTela(con, item, tabela, condicoes);
        // A lookup whose table this database does not hold has nothing to check against.
        if (feita.semTabela) continue;
        if (feita.semChave)
            throw ENError(
                fmt::format("Consulta {} sem a coluna {} em {}", item.classeConsulta, chaves.back(), tabela));
        const auto& condicao = feita.condicao;
        std::vector<Variant> valores;
        valores.reserve(feita.usadas.size());
        for (const auto i : feita.usadas)
            valores.push_back(condicoes[i].second);
        auto chaveAchada = ChaveAchadaRefTela(feita.chave, valores);
        if (achadas.naGravacao.Achar(con, chaveAchada) || (!travar && achadas.noPost.contains(chaveAchada))) {
            if (ligacaoLote) GuardarAchadaEmLote(*ligacaoLote, valoresLote);
            continue;
        }
        // One statement reads consistently by itself: no read transaction around it.
        auto rs = ExecutarSQL(con,
                              fmt::format("SELECT 1 FROM {} WHERE {} LIMIT 1{}", tabela, condicao,
                                          trava ? " FOR KEY SHARE" : ""),
                              valores);
        if (rs->RecordCount() > 0) {
            if (ligacaoLote) GuardarAchadaEmLote(*ligacaoLote, valoresLote);
            if (travar)
                achadas.naGravacao.Guardar(con, std::move(chaveAchada), true);
            else if (achadas.noPost.size() < kAchadasNoPostMax)
                achadas.noPost.insert(std::move(chaveAchada));
            continue;
        }
        const TnField* f = tela.CDS().FindField(item.campo);
        const auto nome = f ? f->Nome() : item.campo;
        // The type's message, else the one its register gives for that key, else one naming the value.
        throw EnField(nome, !item.mensagemErro.empty() ? item.mensagemErro
                            : !consulta.mensagem.empty()
                                ? consulta.mensagem
                                : fmt::format("{} não cadastrado(a): {}", f ? f->DisplayLabel() : nome,
                                              valor->atual.AsString()));
    }
}

} // namespace

void ChecarLigacoesTela(TnDMClientDataSet& tela) {
    auto& ds = tela.CDS();
    auto& estado = EstadoRefTela(tela);
    auto& servico = estado.conferidas;
    const auto conferidas = servico.tela == &tela ? std::exchange(servico.campos, {})
                                                  : std::vector<std::pair<std::string, Variant>>{};
    servico.tela = nullptr;
    // A bulk writer posts inside the transaction its chunks are saved in: the post checks as the save does.
    const bool emLote =
        tela.GetSessao().GetConexao().InTransaction() && estado.emLote.porTela.contains(&tela);
    ChecarLigacoesRefTela(
        tela, estado, ds.State() == EstadoDataSet::Insert,
        [&ds](const std::string& campo) -> std::optional<ValorLigacaoRefTela> {
            const TnField* f = ds.FindField(campo);
            if (!f || f->Calculado()) return std::nullopt;
            return ValorLigacaoRefTela{f->Value(), f->OldValue()};
        },
        emLote ? LerPosicaoRefTela([&ds](std::size_t p, Variant& lido) -> const Variant& {
            // Twice a row for each link: what the post's edit holds is read where it is.
            const TnField& f = ds.Fields()[p];
            if (const Variant* editado = f.ValorEditado()) return *editado;
            lido = f.Value();
            return lido;
        })
               : LerPosicaoRefTela(),
        conferidas, emLote);
}

std::vector<LigacaoSemValor> LigacoesSemValorGravadas(Sessao& sessao, const DeclaracaoTela& declaracao,
                                                      std::size_t limite) {
    std::vector<LigacaoSemValor> faltas;
    auto& con = sessao.GetConexao();
    const auto tabela = declaracao.tabela;
    if (!EhIdentificadorSQL(tabela)) return faltas;
    const auto colunasTabela = ColunasNoBanco(con, tabela);
    if (colunasTabela.empty()) return faltas;
    const auto chaveTela = SepararCampos(declaracao.chave);
    for (const auto& item : MontarLigacoesTela(declaracao, declaracao.verificaSelecao).ligacoes) {
        if (!TemColunaRefTela(colunasTabela, item.campo) || !EhIdentificadorSQL(item.campo)) continue;
        const auto& consulta = ConsultaDaLigacaoRefTela(sessao, item.classeConsulta, item.chaves.back());
        if (consulta.tabela.empty() || !EhIdentificadorSQL(consulta.tabela)) continue;
        if (MesmoTexto(consulta.tabela, tabela) &&
            std::any_of(chaveTela.begin(), chaveTela.end(),
                        [&](const auto& k) { return MesmoTexto(k, item.campo); }))
            continue;
        const auto colunasConsulta = ColunasNoBanco(con, consulta.tabela);
        if (!TemColunaRefTela(colunasConsulta, item.chaves.back()) || !EhIdentificadorSQL(item.chaves.back()))
            continue;
        // The row's other fields narrow the lookup as the post's check does; a null one does not.
        std::string condicao = fmt::format("L.{} = T.{}", MaiusculaASCII(item.chaves.back()), item.campo);
        for (std::size_t i = 0; i + 1 < item.chaves.size() && i < item.ligacao.size(); ++i) {
            const auto& chave = item.chaves[i];
            const auto& ligacao = item.ligacao[i];
            if (!EhIdentificadorSQL(chave) || !EhIdentificadorSQL(ligacao) ||
                !TemColunaRefTela(colunasConsulta, chave) || !TemColunaRefTela(colunasTabela, ligacao))
                continue;
            condicao += fmt::format(" AND (T.{1} IS NULL OR L.{0} = T.{1})", MaiusculaASCII(chave), ligacao);
        }
        auto rs = ExecutarSQL(con,
                              fmt::format("SELECT DISTINCT T.{0} FROM {1} T WHERE T.{0} IS NOT NULL AND NOT "
                                          "EXISTS (SELECT 1 FROM {2} L WHERE {3}) ORDER BY T.{0}",
                                          item.campo, tabela, consulta.tabela, condicao),
                              {});
        std::size_t achadas = 0;
        for (const auto& linha : rs->Linhas()) {
            const auto& valor = linha[0];
            // A zero code stands for none, as in the post's check.
            if ((valor.IsNumero() && valor.AsInt64() == 0) || ValorNenhumRefTela(item.nenhum, valor))
                continue;
            if (achadas++ == limite) break;
            faltas.push_back({item.campo, valor});
        }
    }
    return faltas;
}

void ChecarLigacoesGravacaoTela(TnDMClientDataSet& tela, const Alteracao& alteracao, bool inserindo) {
    // Run for every saved row: one pointer captured, so that the reader is not allocated.
    struct Leitura {
        TnDMClientDataSet& tela;
        TnDataSetProvider& provider;
        const Alteracao& alteracao;
        bool inserindo;
    } const leitura{tela, tela.Provider(), alteracao, inserindo};
    ChecarLigacoesRefTela(
        tela, EstadoRefTela(tela), inserindo,
        [l = &leitura](const std::string& campo) -> std::optional<ValorLigacaoRefTela> {
            if (const TnField* f = l->tela.CDS().FindField(campo); !f || f->Calculado()) return std::nullopt;
            // Only the fields the provider saves are in the row's change.
            try {
                return ValorLigacaoRefTela{
                    l->provider.PegarValorDelta(l->alteracao, campo, false),
                    l->inserindo ? Variant() : l->provider.PegarValorDelta(l->alteracao, campo, true)};
            } catch (const ENError&) {
                return std::nullopt;
            }
        },
        [&alteracao](std::size_t p, Variant& lido) -> const Variant& {
            if (p < alteracao.novos.size()) return alteracao.novos[p];
            lido = Variant();
            return lido;
        },
        {}, true);
}

namespace {

void ChecarUsoExclusaoRefTela(TnDMClientDataSet& tela, std::string_view tipo,
                              const std::vector<std::string>& campos) {
    auto& ds = tela.CDS();
    std::vector<Variant> chave;
    for (const auto& nome : campos)
        if (const TnField* f = ds.FindField(nome)) chave.push_back(f->Value());
    if (chave.size() != campos.size()) return;
    if (const auto uso = AcharUso(tela.GetSessao().GetConexao(), tipo, chave))
        throw EnField(ds.FieldByName(campos.back()).Nome(), MensagemUso(*uso));
}

void LiberarUsoExclusaoRefTela(TnDMClientDataSet& tela, const Alteracao& alteracao, std::string_view tipo,
                               const std::vector<std::string>& campos) {
    auto& provider = tela.Provider();
    std::vector<Variant> chave;
    std::string condicao;
    for (const auto& nome : campos) {
        condicao += fmt::format("{}{} = :pVornU{}", condicao.empty() ? "" : " AND ", MaiusculaASCII(nome),
                                chave.size());
        chave.push_back(provider.PegarValorDelta(alteracao, nome, true));
    }
    // The row first: a save naming it in another session either ends before the uses are read (and is
    // seen) or waits for this delete and then finds the row gone.
    if (provider.GetConexao().InTransaction() && EhIdentificadorSQL(tela.Declaracao().tabela) &&
        std::all_of(campos.begin(), campos.end(), [](const auto& c) { return EhIdentificadorSQL(c); }))
        TravarLinhas(provider.GetConexao(), tela.Declaracao().tabela, condicao, chave);
    try {
        LiberarReferencia(provider.GetConexao(), tipo, chave);
    } catch (const EReferenciaEmUso& e) {
        throw EnField(tela.CDS().FieldByName(campos.back()).Nome(), e.what());
    }
}

} // namespace

void ChecarUsosExclusaoTela(TnDMClientDataSet& tela) {
    auto& ds = tela.CDS();
    if (!ds.Active() || ds.IsEmpty()) return;
    for (const auto& [tipo, campos] : TiposDoCadastroRefTela(tela))
        ChecarUsoExclusaoRefTela(tela, tipo, campos);
}

void LiberarUsosExclusaoTela(TnDMClientDataSet& tela, const Alteracao& alteracao) {
    for (const auto& [tipo, campos] : TiposDoCadastroRefTela(tela))
        LiberarUsoExclusaoRefTela(tela, alteracao, tipo, campos);
}

void ChecarUsoExclusaoTela(TnDMClientDataSet& tela, std::string_view tipo, std::string_view campos) {
    auto& ds = tela.CDS();
    if (!ds.Active() || ds.IsEmpty()) return;
    ChecarUsoExclusaoRefTela(tela, tipo, SepararCampos(campos));
}

void LiberarUsoExclusaoTela(TnDMClientDataSet& tela, const Alteracao& alteracao, std::string_view tipo,
                            std::string_view campos) {
    LiberarUsoExclusaoRefTela(tela, alteracao, tipo, SepararCampos(campos));
}

bool FaltaNaConsulta(Sessao& sessao, const std::string& classe,
                     const std::vector<std::pair<std::string, Variant>>& chaves,
                     std::string_view condicaoConsulta) {
    if (chaves.empty()) return false;
    const auto& consulta = ConsultaDaLigacaoRefTela(sessao, classe, chaves.back().first);
    if (consulta.tabela.empty()) return false;
    auto& con = sessao.GetConexao();
    std::vector<std::string> lidas;
    const auto* colunas = con.ColunasGuardadas(consulta.tabela);
    if (!colunas) {
        lidas = ColunasNoBanco(con, consulta.tabela);
        colunas = &lidas;
    }
    if (colunas->empty()) return false;
    std::string condicao;
    std::vector<Variant> valores;
    for (const auto& [coluna, valor] : chaves) {
        // A key the lookup's table lacks cannot narrow it.
        if (!EhIdentificadorSQL(coluna) || !TemColunaRefTela(*colunas, coluna)) continue;
        condicao += fmt::format("{}{} = :pVornL{}", condicao.empty() ? "" : " AND ", MaiusculaASCII(coluna),
                                valores.size());
        valores.push_back(valor);
    }
    if (valores.empty()) return false;
    if (!Trim(condicaoConsulta).empty()) condicao += fmt::format(" AND ({})", condicaoConsulta);
    auto rs = ExecutarSQL(con, fmt::format("SELECT 1 FROM {} WHERE {} LIMIT 1", consulta.tabela, condicao),
                          valores);
    return rs->RecordCount() == 0;
}

} // namespace fw
