#include "framework/dm/ReferenciasTela.h"

#include "framework/base/Texto.h"
#include "framework/data/Dicionario.h"
#include "framework/data/UsosReferencia.h"
#include "framework/db/Esquema.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <set>

namespace fw {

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
const ConsultaRefTela& ConsultaDaLigacaoRefTela(TnDMClientDataSet& tela, const std::string& classe,
                                                const std::string& campoChave) {
    auto& consultas = tela.GetSessao().Servico<ConsultasRefTela>().consultas;
    const auto chave = MaiusculaASCII(classe + ";" + campoChave);
    if (const auto it = consultas.find(chave); it != consultas.end()) return it->second;
    ConsultaRefTela consulta;
    const std::string nome = AcharClasse(classe) ? classe : "T" + classe;
    if (AcharClasse(nome)) {
        auto dm = tela.GetSessao().Servico<Instancias>().CriarDMNovo(nome);
        if (const auto* dc = dynamic_cast<TnDMClientDataSet*>(dm.get())) {
            consulta.tabela = dc->Declaracao().tabela;
            for (const auto& campo : dc->Declaracao().campos)
                if (MesmoTexto(campo.nome, campoChave))
                    consulta.mensagem = ResolverDefinicao(campo).mensagemErro;
        }
    }
    return consultas.emplace(chave, std::move(consulta)).first->second;
}

// The lookups of the types others name through the "where is it used" service (accounts, cost centres,
// histories): the links whose values must exist.
std::set<std::string> ConsultasComUsoRefTela() {
    std::set<std::string> classes;
    for (const auto& tipo : TiposComUso())
        if (const auto def = AcharDefinicao(tipo); def && !def->classeConsulta.empty())
            classes.insert(MaiusculaASCII(def->classeConsulta));
    return classes;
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

} // namespace

void ChecarLigacoesTela(TnDMClientDataSet& tela) {
    auto& ds = tela.CDS();
    const bool inserindo = ds.State() == EstadoDataSet::Insert;
    const auto chaveTela = SepararCampos(tela.ChavePrimaria());
    // The selection's fields (the company) are checked when it is chosen, against what the user may see.
    const auto selecao = SepararCampos(tela.PegarVerificaSelecao());
    auto& con = tela.GetSessao().GetConexao();
    const auto checadas = ConsultasComUsoRefTela();
    for (const auto& campo : tela.Declaracao().campos) {
        if (!campo.daTabela || std::any_of(selecao.begin(), selecao.end(),
                                           [&](const auto& s) { return MesmoTexto(s, campo.nome); }))
            continue;
        const TnField* f = ds.FindField(campo.nome);
        // A zero code stands for none in the stored rows (a history the rules cleared).
        if (!f || f->Calculado() || f->IsNull() || (f->Value().IsNumero() && f->AsInt64() == 0)) continue;
        const auto def = ResolverDefinicao(campo);
        if (!checadas.contains(MaiusculaASCII(def.classeConsulta))) continue;
        const auto chaves = SepararCampos(def.camposChave);
        if (chaves.empty()) continue;
        const auto ligacao = SepararCampos(def.camposLigacao);
        // The other key fields of the lookup come from this row (the company of a company account).
        std::vector<std::pair<std::string, Variant>> condicoes;
        bool mudou = inserindo || !(f->Value() == f->OldValue());
        for (std::size_t i = 0; i + 1 < chaves.size() && i < ligacao.size(); ++i) {
            const TnField* outro = ds.FindField(ligacao[i]);
            if (!outro || outro->IsNull()) continue;
            condicoes.emplace_back(chaves[i], outro->Value());
            mudou = mudou || !(outro->Value() == outro->OldValue());
        }
        condicoes.emplace_back(chaves.back(), f->Value());
        if (!mudou) continue;
        const auto& consulta = ConsultaDaLigacaoRefTela(tela, def.classeConsulta, chaves.back());
        const auto& tabela = consulta.tabela;
        if (tabela.empty()) continue;
        // A register's own key is the value it creates, not a link.
        if (MesmoTexto(tabela, tela.Declaracao().tabela) &&
            std::any_of(chaveTela.begin(), chaveTela.end(),
                        [&](const auto& k) { return MesmoTexto(k, f->Nome()); }))
            continue;
        // A lookup whose table this database does not hold has nothing to check against.
        const auto colunas = ColunasNoBanco(con, tabela);
        if (colunas.empty()) continue;
        std::string condicao;
        std::vector<Variant> valores;
        for (const auto& [coluna, valor] : condicoes) {
            if (!EhIdentificadorSQL(coluna) || !TemColunaRefTela(colunas, coluna))
                throw ENError(
                    fmt::format("Consulta {} sem a coluna {} em {}", def.classeConsulta, coluna, tabela));
            condicao += fmt::format("{}{} = :pVornL{}", condicao.empty() ? "" : " AND ",
                                    MaiusculaASCII(coluna), valores.size());
            valores.push_back(valor);
        }
        // One statement reads consistently by itself: no read transaction around it.
        auto rs =
            ExecutarSQL(con, fmt::format("SELECT 1 FROM {} WHERE {} LIMIT 1", tabela, condicao), valores);
        if (rs->RecordCount() > 0) continue;
        // The type's message, else the one its register gives for that key, else one naming the value.
        throw EnField(f->Nome(),
                      !def.mensagemErro.empty() ? def.mensagemErro
                      : !consulta.mensagem.empty()
                          ? consulta.mensagem
                          : fmt::format("{} não cadastrado(a): {}", f->DisplayLabel(), f->AsString()));
    }
}

void ChecarUsosExclusaoTela(TnDMClientDataSet& tela) {
    auto& ds = tela.CDS();
    if (!ds.Active() || ds.IsEmpty()) return;
    for (const auto& [tipo, campos] : TiposDoCadastroRefTela(tela)) {
        std::vector<Variant> chave;
        for (const auto& nome : campos)
            if (const TnField* f = ds.FindField(nome)) chave.push_back(f->Value());
        if (chave.size() != campos.size()) continue;
        if (const auto uso = AcharUso(tela.GetSessao().GetConexao(), tipo, chave))
            throw EnField(ds.FieldByName(campos.back()).Nome(), MensagemUso(*uso));
    }
}

void LiberarUsosExclusaoTela(TnDMClientDataSet& tela, const Alteracao& alteracao) {
    auto& provider = tela.Provider();
    for (const auto& [tipo, campos] : TiposDoCadastroRefTela(tela)) {
        std::vector<Variant> chave;
        for (const auto& nome : campos)
            chave.push_back(provider.PegarValorDelta(alteracao, nome, true));
        try {
            LiberarReferencia(provider.GetConexao(), tipo, chave);
        } catch (const EReferenciaEmUso& e) {
            throw EnField(tela.CDS().FieldByName(campos.back()).Nome(), e.what());
        }
    }
}

} // namespace fw
