/*
 * Builds database errors and words them for the user. ErroDoDriver takes a failure already
 * classified by type and yields an EBancoDados with a translated message, except for lost
 * connections and unclassified errors, which keep the driver's text. TraduzirErroBD supplies the
 * wording by type, and RecusaNosCampos can rewrite a constraint refusal with field labels.
 * ComMensagem carries the driver's text through each rewrite, and its presence tells
 * TraduzirErroBD that a refusal is already worded.
 */
#include "framework/db/ErroBanco.h"

#include <fmt/format.h>

namespace fw {

EBancoDados::EBancoDados(TipoErroBanco tipo, std::string codigoNativo, const std::string& mensagem,
                         std::string restricao)
    : ENError(mensagem), tipo_(tipo), codigo_(std::move(codigoNativo)), restricao_(std::move(restricao)) {}

// For these types alone ErroDoDriver replaces the whole message and TraduzirErroBD accepts a
// message that was already rewritten.
bool RecusaDeRestricao(TipoErroBanco tipo) {
    return tipo == TipoErroBanco::ChaveDuplicada || tipo == TipoErroBanco::ChaveEstrangeira ||
           tipo == TipoErroBanco::NaoNuloOuCheck || tipo == TipoErroBanco::IndiceUnico ||
           tipo == TipoErroBanco::ForaDeFaixa;
}

EBancoDados EBancoDados::ComMensagem(const std::string& mensagem) const {
    EBancoDados e(tipo_, codigo_, mensagem, restricao_);
    e.ocupado_ = ocupado_;
    e.colunas_ = colunas_;
    // A second rewrite keeps the driver's text, not the first translation: after ErroDoDriver and
    // then RecusaNosCampos, driver_ still holds what the database said.
    e.driver_ = driver_.empty() ? what() : driver_;
    return e;
}

EBancoDados EBancoDados::Ocupado(std::string codigoNativo, const std::string& mensagem) {
    EBancoDados e(TipoErroBanco::Bloqueio, std::move(codigoNativo), mensagem);
    e.ocupado_ = true;
    return e;
}

EBancoDados ErroDoDriver(TipoErroBanco tipo, bool bancoOcupado, std::string codigoNativo,
                         const std::string& mensagem, std::string restricao,
                         std::vector<std::string> colunas) {
    if (bancoOcupado) {
        // This temporary error only selects the busy wording, which depends on ocupado_ being set;
        // codigoNativo is copied here because the next statement moves it.
        const auto e = EBancoDados::Ocupado(codigoNativo, mensagem);
        return EBancoDados::Ocupado(std::move(codigoNativo), TraduzirErroBD(e) + " (" + mensagem + ")");
    }
    if (tipo == TipoErroBanco::Bloqueio || tipo == TipoErroBanco::DiscoCheio ||
        tipo == TipoErroBanco::SomenteLeitura) {
        // No ComMensagem on this path, so driver_ stays empty and the driver's text survives in
        // parentheses after the translation.
        const EBancoDados e(tipo, codigoNativo, mensagem);
        return {tipo, std::move(codigoNativo), TraduzirErroBD(e) + " (" + mensagem + ")",
                std::move(restricao)};
    }
    EBancoDados e(tipo, std::move(codigoNativo), mensagem, std::move(restricao));
    e.DefinirColunas(std::move(colunas));
    if (!RecusaDeRestricao(tipo)) return e;
    // e has no driver text yet, so TraduzirErroBD picks the wording by type; the result has it,
    // and translating again returns the same message.
    return e.ComMensagem(TraduzirErroBD(e));
}

int ErroBanco(const std::exception& e) {
    if (auto db = dynamic_cast<const EBancoDados*>(&e)) return static_cast<int>(db->Tipo());
    return 0;
}

std::string TraduzirErroBD(const std::exception& e) {
    auto db = dynamic_cast<const EBancoDados*>(&e);
    if (!db) return e.what();
    // Already told in the user's words (the driver's text kept apart).
    if (RecusaDeRestricao(db->Tipo()) && !db->TextoDriver().empty()) return db->what();
    // The constraint's name is the schema's word, not the user's: it is left out.
    switch (db->Tipo()) {
    case TipoErroBanco::ChaveDuplicada:
        return "Registro já existe: violação de chave primária.";
    case TipoErroBanco::ChaveEstrangeira:
        return "Registro em uso ou referência inexistente: violação de chave estrangeira.";
    case TipoErroBanco::NaoNuloOuCheck:
        return "Campo obrigatório sem valor ou valor não permitido.";
    case TipoErroBanco::IndiceUnico:
        return "Registro duplicado: violação de índice único.";
    case TipoErroBanco::Bloqueio:
        if (db->BancoOcupado())
            return "O banco de dados está ocupado com outra gravação; tente de novo em instantes.";
        return "Registro bloqueado por outro usuário. Tente novamente.";
    case TipoErroBanco::ConexaoPerdida:
        return "Conexão com o banco de dados perdida.";
    case TipoErroBanco::DiscoCheio:
        return "Não há espaço em disco para o banco de dados: nada foi gravado. Libere espaço e tente de "
               "novo.";
    case TipoErroBanco::SomenteLeitura:
        return "O banco de dados está disponível só para leitura: nada foi gravado.";
    case TipoErroBanco::ForaDeFaixa:
        return "Valor fora da faixa permitida.";
    case TipoErroBanco::Outro:
        break;
    }
    return db->what();
}

std::string TextoErroBDParaUsuario(const EBancoDados& e) {
    // For Outro, TraduzirErroBD would return the error's own message, possibly raw driver text, so
    // a fixed sentence takes its place.
    return e.Tipo() == TipoErroBanco::Outro ? "O banco de dados recusou a operação" : TraduzirErroBD(e);
}

EBancoDados RecusaNosCampos(const EBancoDados& e, const std::string& rotulos, const std::string& campo,
                            bool semValor) {
    std::string mensagem;
    switch (e.Tipo()) {
    case TipoErroBanco::ChaveDuplicada:
    case TipoErroBanco::IndiceUnico:
        mensagem = fmt::format("Registro já existe: {} já cadastrado.", rotulos);
        break;
    case TipoErroBanco::ChaveEstrangeira:
        mensagem = fmt::format("{}: registro referenciado não encontrado.", rotulos);
        break;
    case TipoErroBanco::NaoNuloOuCheck:
        // With rotulos "Nome", semValor true gives "Nome: campo obrigatório sem valor." and false
        // gives "Nome: valor não permitido."; the other types ignore the flag.
        mensagem = semValor ? fmt::format("{}: campo obrigatório sem valor.", rotulos)
                            : fmt::format("{}: valor não permitido.", rotulos);
        break;
    // Every type not listed above lands here, so the range wording fits only if the caller passes
    // a constraint refusal.
    default:
        mensagem = fmt::format("{}: valor fora da faixa permitida.", rotulos);
        break;
    }
    auto recusa = e.ComMensagem(mensagem);
    // Replaces the columns that ComMensagem copied from e, leaving campo as the only one.
    recusa.DefinirColunas({campo});
    return recusa;
}

} // namespace fw
