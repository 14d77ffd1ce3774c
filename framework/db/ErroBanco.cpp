#include "framework/db/ErroBanco.h"

namespace fw {

EBancoDados::EBancoDados(TipoErroBanco tipo, std::string codigoNativo, const std::string& mensagem,
                         std::string restricao)
    : ENError(mensagem), tipo_(tipo), codigo_(std::move(codigoNativo)), restricao_(std::move(restricao)) {}

int ErroBanco(const std::exception& e) {
    if (auto db = dynamic_cast<const EBancoDados*>(&e)) return static_cast<int>(db->Tipo());
    return 0;
}

std::string TraduzirErroBD(const std::exception& e) {
    auto db = dynamic_cast<const EBancoDados*>(&e);
    if (!db) return e.what();
    std::string sufixo = db->Restricao().empty() ? "" : " (" + db->Restricao() + ")";
    switch (db->Tipo()) {
    case TipoErroBanco::ChaveDuplicada:
        return "Registro já existe: violação de chave primária" + sufixo + ".";
    case TipoErroBanco::ChaveEstrangeira:
        return "Registro em uso ou referência inexistente: violação de chave estrangeira" + sufixo + ".";
    case TipoErroBanco::NaoNuloOuCheck:
        return "Campo obrigatório sem valor ou valor não permitido" + sufixo + ".";
    case TipoErroBanco::IndiceUnico:
        return "Registro duplicado: violação de índice único" + sufixo + ".";
    case TipoErroBanco::Bloqueio:
        return "Registro bloqueado por outro usuário. Tente novamente.";
    case TipoErroBanco::ConexaoPerdida:
        return "Conexão com o banco de dados perdida.";
    case TipoErroBanco::Outro:
        break;
    }
    return db->what();
}

} // namespace fw
