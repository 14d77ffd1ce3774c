#include "framework/db/ErroBanco.h"

namespace fw {

EBancoDados::EBancoDados(TipoErroBanco tipo, std::string codigoNativo, const std::string& mensagem,
                         std::string restricao)
    : ENError(mensagem), tipo_(tipo), codigo_(std::move(codigoNativo)), restricao_(std::move(restricao)) {}

EBancoDados EBancoDados::Ocupado(std::string codigoNativo, const std::string& mensagem) {
    EBancoDados e(TipoErroBanco::Bloqueio, std::move(codigoNativo), mensagem);
    e.ocupado_ = true;
    return e;
}

EBancoDados ErroDoDriver(TipoErroBanco tipo, bool bancoOcupado, std::string codigoNativo,
                         const std::string& mensagem, std::string restricao) {
    if (bancoOcupado) {
        const auto e = EBancoDados::Ocupado(codigoNativo, mensagem);
        return EBancoDados::Ocupado(std::move(codigoNativo), TraduzirErroBD(e) + " (" + mensagem + ")");
    }
    if (tipo == TipoErroBanco::Bloqueio || tipo == TipoErroBanco::DiscoCheio ||
        tipo == TipoErroBanco::SomenteLeitura) {
        const EBancoDados e(tipo, codigoNativo, mensagem);
        return {tipo, std::move(codigoNativo), TraduzirErroBD(e) + " (" + mensagem + ")",
                std::move(restricao)};
    }
    return {tipo, std::move(codigoNativo), mensagem, std::move(restricao)};
}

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
    case TipoErroBanco::Outro:
        break;
    }
    return db->what();
}

} // namespace fw
