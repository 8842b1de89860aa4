#pragma once

// Index constants of the 16-pixel application image list that the list views of service-and-viewer
// messages name. The image-list loader gives each the position of its picture (in brackets); until
// it runs, and always in the service, which loads no pictures, they stay -1: no picture. Where a
// stem is also the name of an older constant of another picture list, the file type is appended.
namespace korvanta {

inline int ImageIndexKorvantaClient = -1;        // KorvantaClient.png (0)
inline int ImageIndexError = -1;                 // Error.png (3)
inline int ImageIndexNewBmp = -1;                // New.bmp (12)
inline int ImageIndexDeletePng = -1;             // Delete.png (13)
inline int ImageIndexHelpBmp = -1;               // Help.bmp (24)
inline int ImageIndexLupe = -1;                  // Lupe.png (45)
inline int ImageIndexHistoryBlue = -1;           // HistoryBlue.png (94)
inline int ImageIndexCD = -1;                    // CD.png (161)
inline int ImageIndexEMailBmp = -1;              // EMail.bmp (164)
inline int ImageIndexNetworksPng = -1;           // Networks.png (207)
inline int ImageIndexServerEarth = -1;           // Server_Earth.png (228)
inline int ImageIndexDocumentsPng = -1;          // Documents.png (237)
inline int ImageIndexBulletBallGrey = -1;        // Bullet_ball_grey.png (274)
inline int ImageIndexBulletBallGlassYellow = -1; // Bullet_ball_glass_yellow.png (276)
inline int ImageIndexBulletBallGlassBlue = -1;   // Bullet_ball_glass_blue.png (277)
inline int ImageIndexBulletBallGlassGreen = -1;  // Bullet_ball_glass_green.png (278)
inline int ImageIndexBulletBallGlassGrey = -1;   // Bullet_ball_glass_grey.png (279)
inline int ImageIndexBulletBallGlassRed = -1;    // Bullet_ball_glass_red.png (280)
inline int ImageIndexHandPoint2 = -1;            // Hand_point2.png (284)
inline int ImageIndexHelpPng = -1;               // Help.png (285)
inline int ImageIndexPciCardPng = -1;            // Pci_card.png (286)
inline int ImageIndexAirMailClosed = -1;         // AirMail_closed.png (288)
inline int ImageIndexHandThumbUp = -1;           // Hand_thumb_up.png (289)
// The picture of a participant's registration (message type 21); the list tables leave it unnamed.
inline int ImageIndexRegisterParticipant = -1;

// The pictures the controls name: the date lists' day, month and year, and the drop-down button.
inline int ImageIndexDay = -1;
inline int ImageIndexMonth = -1;
inline int ImageIndexYear = -1;
inline int ImageIndexNavigateClose = -1;
// The form groups' folder pictures ("folder.png", "folder_closed.png").
inline int ImageIndexFolder = -1;
inline int ImageIndexFolderClosed = -1;

} // namespace korvanta
