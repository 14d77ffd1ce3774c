/*
 * Runs the compiled rules of fields and hands their outcomes to a target, either for every field
 * or only for those that read a changed name. Definir fills the entries, the index from each name
 * read to its readers, and the table of shared rule texts. Both kinds of pass evaluate through
 * Avaliar and give the names it wrote to Propagar, which wakes their readers. A flag makes calls
 * coming back from the target during a pass return at once, and a version number limits how long a
 * shared result is reused. Rules must not be defined during a pass, since that can move entries
 * the pass holds by reference.
 */
#include "framework/rules/AplicadorRegras.h"

#include "framework/base/Texto.h"

#include <algorithm>
#include <utility>

namespace fw {

namespace {

// A missing field, null and a text of only spaces all count as empty; zero and false do not.
bool ValorVazio(const std::optional<Variant>& valor) {
    if (!valor || valor->IsNull()) return true;
    if (auto texto = valor->Get<std::string>()) return Trim(*texto).empty();
    return false;
}

std::string ComoTexto(const Variant& valor) {
    return valor.IsNull() ? std::string{} : valor.AsString();
}

// Sets the value only when it differs, so that an unchanged field starts no chain of rules.
bool Gravar(std::string_view nome, const Variant& novo, const ContextoRegra& contexto, IAlvoRegras& alvo) {
    const auto atual = contexto.ValorCampo(nome);
    if (atual && *atual == novo) return false;
    // Clearing a field that is already blank or absent is no change. Without this line, a field
    // holding "" would count as changed by each null written to it, and its readers would run for
    // nothing.
    if (ValorVazio(atual) && novo.IsNull()) return false;
    alvo.AplicarValor(nome, novo);
    return true;
}

// Tells the target only what changed since the last evaluation.
template <class T, class F> void Atualizar(std::optional<T>& guardado, T novo, F&& aplicar) {
    // An optional without a value differs from any result, so the first evaluation tells the
    // target even when the answer is false or an empty text.
    if (guardado == novo) return;
    // Stored before the call, so a target that asks for Estado from inside its callback already
    // gets the new value.
    guardado = novo;
    aplicar(novo);
}

// Runs for every rule of a screen on each new row and post: empty values stay as they are.
void LimparEstado(EstadoRegras& estado) {
    // With no value kept, the next Atualizar finds a difference and tells the target again, even
    // when the result is the same as before.
    estado.habilitado.reset();
    estado.visivel.reset();
    estado.requerido.reset();
    estado.mascara.reset();
    estado.estilo.reset();
    estado.informacao.reset();
}

// Clears `flag` when leaving, also on an exception.
class Marcador {
public:
    // Keeps the previous value instead of assuming false, so a marker nested inside another would
    // not lift the flag early.
    explicit Marcador(bool& flag) : flag_(flag), anterior_(std::exchange(flag, true)) {}
    ~Marcador() { flag_ = anterior_; }
    Marcador(const Marcador&) = delete;
    Marcador& operator=(const Marcador&) = delete;

private:
    bool& flag_;
    bool anterior_;
};

} // namespace

void AplicadorRegras::Definir(std::string nome, const RegrasCampo& textos) {
    RegrasCompiladas regras;
    try {
        // Compiled before anything is changed: when a text is invalid, the exception leaves the
        // field's former rules in force.
        regras = RegrasCompiladas::De(textos);
    } catch (const ERegraInvalida& e) {
        throw e.NoCampo(nome);
    }
    const auto chave = MaiusculaASCII(nome);
    const auto it = porNome_.find(chave);
    // A field without rules has nothing to evaluate: a screen whose fields have none stays empty, and its
    // rows are not walked field by field on every new row, move and post.
    if (regras.regras.empty() && it == porNome_.end()) return;
    if (it != porNome_.end()) {
        // The entry leaves the reader lists of its former rules, or a name it no longer reads
        // would still wake it. It keeps its position in entradas_, since the indexes stored
        // elsewhere point there.
        for (auto& [lido, leitores] : leitores_)
            std::erase(leitores, it->second);
        // Must come before the assignment, which discards the list of texts being counted down.
        DescontarTextos(entradas_[it->second]);
        entradas_[it->second] = Entrada{std::move(nome), std::move(regras), {}, {}};
        ContarTextos(entradas_[it->second]);
        Indexar(it->second);
        return;
    }
    entradas_.push_back(Entrada{std::move(nome), std::move(regras), {}, {}});
    ContarTextos(entradas_.back());
    porNome_.emplace(chave, entradas_.size() - 1);
    Indexar(entradas_.size() - 1);
}

// Gives each distinct text a slot in textos_ and counts its users. The size taken before
// emplace_back is the index of the new slot. Two rules with the same text both get, say, index 0,
// whose count becomes 2. The indexes are stored in the order of the rules, which Avaliar relies
// on.
void AplicadorRegras::ContarTextos(Entrada& entrada) {
    for (const auto& [tipo, regra] : entrada.regras.regras) {
        auto [it, novo] = indiceTexto_.try_emplace(regra.Texto(), textos_.size());
        if (novo) textos_.emplace_back();
        ++textos_[it->second].usos;
        entrada.textos.push_back(it->second);
    }
}

// A slot whose count falls to 0 stays in place, so the indexes held by other entries remain valid
// and the same text finds it again later.
void AplicadorRegras::DescontarTextos(const Entrada& entrada) {
    for (const auto texto : entrada.textos)
        --textos_[texto].usos;
}

void AplicadorRegras::Indexar(std::size_t indice) {
    // Referencias gives each name once and in upper case, so an entry appears once per list and
    // lookups by upper-cased name find it.
    for (const auto& lido : entradas_[indice].regras.Referencias())
        leitores_[lido].push_back(indice);
}

bool AplicadorRegras::Observa(std::string_view nome) const {
    return leitores_.find(MaiusculaASCII(nome)) != leitores_.end();
}

EstadoRegras AplicadorRegras::Estado(std::string_view nome) const {
    auto it = porNome_.find(MaiusculaASCII(nome));
    return it == porNome_.end() ? EstadoRegras{} : entradas_[it->second].estado;
}

void AplicadorRegras::AvaliarTodas(const ContextoRegra& contexto, IAlvoRegras& alvo) {
    if (aplicando_) return;
    Marcador marca(aplicando_);
    EsquecerResultados();
    // Everything is evaluated afresh: the target may have been rebuilt since.
    for (auto& entrada : entradas_)
        LimparEstado(entrada.estado);
    std::vector<std::string> alterados;
    for (auto& entrada : entradas_) {
        auto mudou = Avaliar(entrada, contexto, alvo);
        alterados.insert(alterados.end(), mudou.begin(), mudou.end());
    }
    // A value set by one rule may change what an earlier rule saw.
    std::vector<bool> avaliados(entradas_.size());
    // The marks start clear although every entry has just run, so an entry may run once more here,
    // but not a third time.
    Propagar(std::move(alterados), avaliados, contexto, alvo);
}

void AplicadorRegras::CampoAlterado(std::string_view nome, const ContextoRegra& contexto, IAlvoRegras& alvo) {
    if (aplicando_) return;
    Marcador marca(aplicando_);
    EsquecerResultados();
    std::vector<bool> avaliados(entradas_.size());
    Propagar({std::string(nome)}, avaliados, contexto, alvo);
}

void AplicadorRegras::Propagar(std::vector<std::string> alterados, std::vector<bool>& avaliados,
                               const ContextoRegra& contexto, IAlvoRegras& alvo) {
    // Names are taken in the order they were written, and an entry already marked is skipped.
    // Suppose A and B read each other and A changes: B runs and writes, A runs and writes, then B
    // is found marked and the queue empties.
    while (!alterados.empty()) {
        const auto nome = MaiusculaASCII(alterados.front());
        alterados.erase(alterados.begin());
        auto it = leitores_.find(nome);
        if (it == leitores_.end()) continue;
        for (const auto indice : it->second) {
            if (avaliados[indice]) continue;
            avaliados[indice] = true;
            auto& entrada = entradas_[indice];
            auto mudou = Avaliar(entrada, contexto, alvo);
            alterados.insert(alterados.end(), mudou.begin(), mudou.end());
        }
    }
}

Variant AplicadorRegras::Resultado(const ExpressaoRegra& regra, std::size_t texto,
                                   const ContextoRegra& contexto) {
    auto& t = textos_[texto];
    // A text used by one rule has nobody to share with, so it is evaluated directly and its result
    // is not kept.
    if (t.usos < 2) return regra.Avaliar(contexto);
    // A new slot has version 0, and each pass raises versao_ before evaluating, so a slot not yet
    // filled is not taken for a kept result.
    if (t.versao != versao_) {
        t.resultado = regra.Avaliar(contexto);
        // Set after the evaluation: if that throws, the slot stays out of date.
        t.versao = versao_;
    }
    return t.resultado;
}

std::vector<std::string> AplicadorRegras::Avaliar(Entrada& entrada, const ContextoRegra& contexto,
                                                  IAlvoRegras& alvo) {
    std::vector<std::string> alterados;
    const auto& nome = entrada.nome;
    auto& estado = entrada.estado;
    auto texto = entrada.textos.begin();
    for (const auto& [tipo, regra] : entrada.regras.regras) {
        // `texto` advances once per rule, whatever its kind, to stay in step with the rules.
        const Variant resultado = Resultado(regra, *texto++, contexto);
        const auto escritos = alterados.size();
        switch (tipo) {
        case TipoRegra::Habilitado:
            Atualizar(estado.habilitado, RegraVerdadeira(resultado),
                      [&](bool v) { alvo.AplicarHabilitado(nome, v); });
            break;
        case TipoRegra::Visivel:
            Atualizar(estado.visivel, RegraVerdadeira(resultado),
                      [&](bool v) { alvo.AplicarVisivel(nome, v); });
            break;
        case TipoRegra::Requerido:
            Atualizar(estado.requerido, RegraVerdadeira(resultado),
                      [&](bool v) { alvo.AplicarRequerido(nome, v); });
            break;
        case TipoRegra::Limpar:
            if (RegraVerdadeira(resultado) && Gravar(nome, Variant{}, contexto, alvo))
                alterados.push_back(nome);
            break;
        case TipoRegra::ValorForcado:
            // A null result means there is nothing to force, so the field keeps its value; only
            // Limpar writes null.
            if (!resultado.IsNull() && Gravar(nome, resultado, contexto, alvo)) alterados.push_back(nome);
            break;
        case TipoRegra::ValorProposto:
            // The current value is asked of the context at this point, not read once before the
            // loop, because an earlier rule of the same field may have written it.
            if (!resultado.IsNull() && ValorVazio(contexto.ValorCampo(nome)) &&
                Gravar(nome, resultado, contexto, alvo))
                alterados.push_back(nome);
            break;
        case TipoRegra::Mascara:
            Atualizar(estado.mascara, ComoTexto(resultado),
                      [&](const std::string& v) { alvo.AplicarMascara(nome, v); });
            break;
        case TipoRegra::Estilo:
            Atualizar(estado.estilo, ComoTexto(resultado),
                      [&](const std::string& v) { alvo.AplicarEstilo(nome, v); });
            break;
        case TipoRegra::Informacao:
            Atualizar(estado.informacao, ComoTexto(resultado), [](const std::string&) {});
            break;
        }
        // A rule of this field has just written a value, so results kept before it may be stale
        // for the rules that follow.
        if (alterados.size() != escritos) EsquecerResultados();
    }
    return alterados;
}

} // namespace fw
