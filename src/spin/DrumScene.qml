pragma ComponentBehavior: Bound
import QtQuick
import QtQuick3D
import Drumvolta

// The raffle drum in 3D, drawn where the physics has it: a cage of bars between two rims on
// a stand, turning about the z axis, its counterweight behind it, the ridges inside while it
// spins, the spout of the hole under it and the cup the drawn ball falls into. The rig is
// laid out in metres (the view model's constants); the scene's units are centimetres, so
// the rig sits in a node scaled by 100 and the built-in meshes (100 units across) are scaled
// down to metres.
View3D {
    id: view

    required property DrumViewModel drum
    // Behind the drum: the screen's background colour.
    property color backgroundColor: Theme.background

    readonly property real outerRadius: view.drum.drumInnerRadius + view.drum.drumWallThickness
    readonly property real outerHalfDepth: view.drum.drumInnerHalfDepth
                                           + view.drum.drumWallThickness
    readonly property real floorY: view.drum.outTriggerPosition.y
                                   - view.drum.outTriggerHalfSize.y - 0.06
    readonly property real postZ: view.drum.weightRestPosition.z - view.drum.weightRadius - 0.18
    // The cage's own colour, kept a little away from pure black so that its shading shows.
    readonly property color cageTint: view.drum.cageColor
    readonly property color cageDark: Qt.darker(view.drum.cageColor, 2.6)

    camera: camera

    environment: SceneEnvironment {
        clearColor: view.backgroundColor
        backgroundMode: SceneEnvironment.Color
        // Multisampling is the cheapest smooth edge on a software rasteriser, while the frames
        // keep up.
        antialiasingMode: view.drum.multisampling ? SceneEnvironment.MSAA
                                                  : SceneEnvironment.NoAA
        antialiasingQuality: SceneEnvironment.Medium
    }

    // Frames the drum and its stand on a portrait phone screen: the width decides, and the
    // drum sits a little above the middle, leaving room for the texts below. Low enough to see
    // under the drum, where a drawn ball drops from the spout into the cup.
    PerspectiveCamera {
        id: camera
        fieldOfViewOrientation: PerspectiveCamera.Horizontal
        fieldOfView: 48
        clipNear: 10
        clipFar: 3000
        position: Qt.vector3d(110, 15, 310)
        eulerRotation: Qt.vector3d(-12.4, 19.5, 0)
    }

    // Key light from the upper left. Its shadow on the floor is a picture (see the drum's
    // shadow below): a shadow map, even at its lowest size, costs a software renderer a third
    // of the frame, whatever casts or takes it.
    DirectionalLight {
        objectName: "keyLight"
        eulerRotation: Qt.vector3d(-52, -32, 0)
        brightness: 1.15
        color: "#fff6e8"
        ambientColor: Qt.rgba(0.16, 0.17, 0.20, 1)
    }
    // Cool fill from the right, no shadows.
    DirectionalLight {
        eulerRotation: Qt.vector3d(-18, 58, 0)
        brightness: 0.42
        color: "#dbe8ff"
    }
    // Rim from behind, for the highlight along the bars and the balls' edges.
    DirectionalLight {
        eulerRotation: Qt.vector3d(-30, 160, 0)
        brightness: 0.55
        color: "#ffffff"
    }

    // Floor: a wide plane in a darker shade of the background, catching the shadows.
    Model {
        source: "#Rectangle"
        position: Qt.vector3d(0, view.floorY * 100, 0)
        eulerRotation.x: -90
        scale: Qt.vector3d(40, 40, 1)
        materials: PrincipledMaterial {
            baseColor: Qt.darker(view.backgroundColor, 1.35)
            roughness: 0.9
            specularAmount: 0.1
        }
    }

    Node {
        id: rig
        scale: Qt.vector3d(100, 100, 100)

        // The key light's shadow of the drum, its stand and the cup on the floor: the shadow
        // that light casts, averaged over a turn of the drum and softened, as a picture that
        // darkens the floor under it. It covers x -1.09..2.41 m and z -3.10..0.63 m; made for
        // the rig's layout and the key light's direction, and to be made again with them.
        Model {
            objectName: "drumShadow"
            source: "#Rectangle"
            position: Qt.vector3d(0.658, view.floorY + 0.002, -1.233)
            eulerRotation.x: -90
            scale: Qt.vector3d(3.5 * 0.01, 3.733 * 0.01, 1)
            castsShadows: false
            receivesShadows: false
            materials: PrincipledMaterial {
                lighting: PrincipledMaterial.NoLighting
                baseColor: "black"
                alphaMode: PrincipledMaterial.Blend
                opacityMap: Texture {
                    source: "qrc:/assets/Spin/drum-shadow.png"
                }
                opacityChannel: Material.R
                depthDrawMode: Material.NeverDepthDraw
            }
        }

        // Shared looks. The cage and its rims carry the cage colour (with its emission rule);
        // the stand is dark metal.
        PrincipledMaterial {
            id: materialCage
            baseColor: view.cageTint
            emissiveFactor: view.drum.cageEmissiveFactor
            metalness: 0.35
            roughness: 0.28
            specularAmount: 0.8
        }
        PrincipledMaterial {
            id: materialCircleColor
            baseColor: view.cageTint
            emissiveFactor: view.drum.cageEmissiveFactor
            metalness: 0.2
            roughness: 0.35
        }
        PrincipledMaterial {
            id: materialBack
            baseColor: view.cageDark
            roughness: 0.6
            specularAmount: 0.2
        }
        PrincipledMaterial {
            id: materialStand
            baseColor: "#2d3340"
            metalness: 0.5
            roughness: 0.35
        }
        PrincipledMaterial {
            id: materialOpening
            baseColor: "#0c0d10"
            roughness: 1
            specularAmount: 0
        }

        // The drum, turning on its hinge.
        Node {
            id: cage
            objectName: "cage"
            position: view.drum.drumPosition
            rotation: view.drum.drumRotation

            // Back plate: the dark ground the balls are seen against.
            Model {
                source: "#Cylinder"
                eulerRotation.x: 90
                z: -(view.drum.drumInnerHalfDepth + 0.5 * view.drum.drumWallThickness)
                scale: Qt.vector3d(view.outerRadius * 0.02, view.drum.drumWallThickness * 0.01,
                                   view.outerRadius * 0.02)
                materials: [materialBack]
            }

            // The wall: a bar along each wall segment, laid on its inner face.
            Repeater3D {
                model: view.drum.drumWallSegments
                delegate: Node {
                    required property int index
                    eulerRotation.z: 360 * index / view.drum.drumWallSegments
                    Model {
                        source: "#Cylinder"
                        y: -(view.drum.drumInnerRadius + 0.024)
                        eulerRotation.x: 90
                        scale: Qt.vector3d(0.048 * 0.01, 2 * view.outerHalfDepth * 0.01,
                                           0.048 * 0.01)
                        materials: [materialCage]
                    }
                }
            }

            // Three rims, each the wall's polygon: both ends and a hoop in the middle.
            Repeater3D {
                model: 3 * view.drum.drumWallSegments
                delegate: Node {
                    id: rimPiece
                    required property int index
                    readonly property int ring: Math.floor(index / view.drum.drumWallSegments)
                    readonly property real sideHalf:
                        view.outerRadius * Math.tan(Math.PI / view.drum.drumWallSegments)
                    eulerRotation.z: 360 * (index % view.drum.drumWallSegments)
                                     / view.drum.drumWallSegments
                    Model {
                        source: "#Cube"
                        y: -(view.drum.drumInnerRadius + 0.5 * view.drum.drumWallThickness)
                        z: (rimPiece.ring - 1) * (view.outerHalfDepth - 0.03)
                        scale: Qt.vector3d(2 * rimPiece.sideHalf * 0.01,
                                           view.drum.drumWallThickness
                                           * (rimPiece.ring === 1 ? 0.5 : 1) * 0.01,
                                           (rimPiece.ring === 1 ? 0.035 : 0.06) * 0.01)
                        materials: [materialCircleColor]
                    }
                }
            }

            // Front: spokes from the rim to the hub, on the front plate's face.
            Repeater3D {
                model: 6
                delegate: Node {
                    required property int index
                    eulerRotation.z: 30 + 60 * index
                    Model {
                        source: "#Cube"
                        y: 0.5 * (view.outerRadius - 0.04)
                        z: view.outerHalfDepth - 0.02
                        scale: Qt.vector3d(0.035 * 0.01, (view.outerRadius - 0.04) * 0.01,
                                           0.03 * 0.01)
                        materials: [materialCircleColor]
                    }
                }
            }

            // Hub and the holder with the cage picture.
            Model {
                source: "#Cylinder"
                eulerRotation.x: 90
                z: view.outerHalfDepth
                scale: Qt.vector3d(0.34 * 0.01, 0.05 * 0.01, 0.34 * 0.01)
                materials: [materialCircleColor]
            }
            Node {
                id: cagePictureHolder
                objectName: "cagePictureHolder"
                visible: view.drum.cagePictureVisible
                z: view.outerHalfDepth + 0.026
                Model {
                    source: "#Cylinder"
                    eulerRotation.x: 90
                    scale: Qt.vector3d(0.4 * 0.01, 0.01 * 0.01, 0.4 * 0.01)
                    materials: PrincipledMaterial { baseColor: "#ffffff"; roughness: 0.5 }
                }
                Model {
                    source: "#Rectangle"
                    z: 0.006
                    scale: Qt.vector3d(0.36 * 0.01, 0.36 * 0.01, 1)
                    materials: PrincipledMaterial {
                        id: cagePictureHolderMaterial
                        lighting: PrincipledMaterial.NoLighting
                        baseColorMap: Texture {
                            sourceItem: Image {
                                width: 256
                                height: 256
                                source: view.drum.cagePictureSource
                                sourceSize: "256x256"
                                fillMode: Image.PreserveAspectCrop
                                visible: false
                            }
                        }
                        opacityMap: Texture {
                            sourceItem: Rectangle {
                                width: 128
                                height: 128
                                radius: 64
                                color: "white"
                                antialiasing: true
                                visible: false
                            }
                        }
                        opacityChannel: Material.A
                    }
                }
            }

            // The weight's arm, from the hinge to the weight behind the back plate.
            Model {
                source: "#Cube"
                position: Qt.vector3d(0.5 * view.drum.weightRestPosition.x,
                                      0.5 * view.drum.weightRestPosition.y,
                                      view.drum.weightRestPosition.z)
                eulerRotation.z: Math.atan2(view.drum.weightRestPosition.x,
                                            -view.drum.weightRestPosition.y) * 180 / Math.PI
                scale: Qt.vector3d(0.05 * 0.01,
                                   view.drum.weightRestPosition.toVector2d().length() * 0.01,
                                   0.05 * 0.01)
                materials: [materialStand]
            }

            // Ridges that lift the balls, in only while the drum spins.
            Repeater3D {
                model: view.drum.bouncerCount
                delegate: Node {
                    required property int index
                    objectName: "bouncer"
                    visible: view.drum.bouncersVisible
                    eulerRotation.z: view.drum.bouncerFirstAngle
                                     + 360 * index / view.drum.bouncerCount
                    Model {
                        source: "#Cube"
                        y: -view.drum.bouncerCentreRadius
                        scale: Qt.vector3d(2 * view.drum.bouncerHalfThickness * 0.01,
                                           view.drum.bouncerHeight * 0.01,
                                           2 * view.drum.drumInnerHalfDepth * 0.01)
                        materials: [materialCage]
                    }
                }
            }

            // Front plate: clear, with a faint tint and the lights' gloss.
            Model {
                source: "#Cylinder"
                eulerRotation.x: 90
                z: view.drum.drumInnerHalfDepth + 0.5 * view.drum.drumWallThickness
                scale: Qt.vector3d((view.drum.drumInnerRadius + 0.03) * 0.02, 0.004 * 0.01,
                                   (view.drum.drumInnerRadius + 0.03) * 0.02)
                materials: PrincipledMaterial {
                    baseColor: Qt.rgba(view.cageTint.r, view.cageTint.g, view.cageTint.b, 1)
                    opacity: 0.10
                    roughness: 0.05
                    specularAmount: 1
                    alphaMode: PrincipledMaterial.Blend
                }
            }
        }

        // The key light's shadow of the wall, the spokes and the hub on the back plate, averaged
        // over a turn, like the drum's shadow on the floor. It stays with the light as the drum
        // turns, just in front of the plate.
        Model {
            objectName: "backPlateShadow"
            source: "#Rectangle"
            position: view.drum.drumPosition.plus(Qt.vector3d(0, 0,
                                                              -view.drum.drumInnerHalfDepth + 0.002))
            scale: Qt.vector3d(2 * view.outerRadius * 0.01, 2 * view.outerRadius * 0.01, 1)
            castsShadows: false
            receivesShadows: false
            materials: PrincipledMaterial {
                lighting: PrincipledMaterial.NoLighting
                baseColor: "black"
                alphaMode: PrincipledMaterial.Blend
                opacityMap: Texture {
                    source: "qrc:/assets/Spin/back-plate-shadow.png"
                }
                opacityChannel: Material.R
                depthDrawMode: Material.NeverDepthDraw
            }
        }

        // The weight, where the physics has it.
        Model {
            objectName: "weight"
            source: "#Sphere"
            position: view.drum.weightPosition
            scale: Qt.vector3d(view.drum.weightRadius * 0.02, view.drum.weightRadius * 0.02,
                               view.drum.weightRadius * 0.02)
            materials: PrincipledMaterial {
                baseColor: "#b8bcc6"
                metalness: 0.8
                roughness: 0.25
            }
        }

        // The balls: one instanced sphere, each instance in its ball colour. They neither cast
        // nor take the key light's shadow: hundreds of them drawn again into the shadow map,
        // and every ball pixel looking it up, would cost more than the rest of the frame, and
        // inside the drum's own shadow they would hardly show.
        Model {
            objectName: "balls"
            geometry: view.drum.ballGeometry
            instancing: view.drum.ballInstancing
            castsShadows: false
            receivesShadows: false
            visible: view.drum.ballCount > 0
            materials: PrincipledMaterial {
                baseColor: "#ffffff"
                roughness: 0.22
                specularAmount: 0.7
            }
        }

        // The stand: a post behind the drum carrying the hinge's axle, on a base.
        Model {
            source: "#Cylinder"
            eulerRotation.x: 90
            z: 0.5 * (view.postZ - view.outerHalfDepth)
            scale: Qt.vector3d(0.09 * 0.01, (-view.outerHalfDepth - view.postZ) * 0.01,
                               0.09 * 0.01)
            materials: [materialStand]
        }
        Model {
            source: "#Cube"
            position: Qt.vector3d(0, 0.5 * view.floorY, view.postZ)
            scale: Qt.vector3d(0.16 * 0.01, -view.floorY * 0.01, 0.1 * 0.01)
            materials: [materialStand]
        }
        Model {
            source: "#Cylinder"
            position: Qt.vector3d(0, view.floorY + 0.03, 0.5 * view.postZ)
            scale: Qt.vector3d(1.6 * 0.01, 0.06 * 0.01, 1.6 * 0.01)
            materials: [materialStand]
        }

        // The hole: a spout under the drum's lowest point, where a drawn ball comes out.
        Node {
            objectName: "hole"
            position: view.drum.holePosition
            Model {
                source: "#Cylinder"
                y: 0.01
                scale: Qt.vector3d(0.2 * 0.01, 0.1 * 0.01, 0.2 * 0.01)
                materials: [materialStand]
            }
            Model {
                source: "#Cylinder"
                y: 0.015
                scale: Qt.vector3d(0.15 * 0.01, 0.1 * 0.01, 0.15 * 0.01)
                materials: [materialOpening]
            }
        }

        // The cup over the out trigger: a drawn ball drops into its dark mouth and is gone.
        Node {
            id: cup
            position: Qt.vector3d(view.drum.outTriggerPosition.x, 0, view.drum.outTriggerPosition.z)
            readonly property real top: view.drum.outTriggerPosition.y
                                        + view.drum.outTriggerHalfSize.y
                                        + 2 * view.drum.ballRadius + 0.01
            Model {
                source: "#Cylinder"
                y: 0.5 * (cup.top + view.floorY)
                scale: Qt.vector3d(0.46 * 0.01, (cup.top - view.floorY) * 0.01, 0.46 * 0.01)
                materials: [materialCircleColor]
            }
            Model {
                source: "#Cylinder"
                y: cup.top + 0.001
                scale: Qt.vector3d(0.38 * 0.01, 0.002 * 0.01, 0.38 * 0.01)
                materials: [materialOpening]
            }
        }
    }
}
